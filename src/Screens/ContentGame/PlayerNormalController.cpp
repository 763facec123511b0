/*
 * Flies the helicopter by switching the gravity and damping of its physics body whenever the input
 * listener reports a touch or a release. `create` reads the flying values and builds the listener;
 * the start registers it, wakes the guns, the pitch timer and a hidden banner, and the stop undoes
 * the run's state so that the same controller can be started again. Special effects are timed on
 * the vehicle, while the banner's fades, the pitch updates and the invulnerability run on the
 * controller's own game object. `multiplierActive_` pairs the multiplier's signals across timer,
 * fade and stop.
 */
#include "Screens/ContentGame/PlayerNormalController.hpp"

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "engine/core/SharedFrom.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "Util/Util.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"

namespace ContentGame {

namespace {

using nk::Value;
namespace physics = nk::physics;

constexpr double kBannerRadius = 1;
// Almost no mass, so the banner hanging on the joint doesn't noticeably drag on the helicopter's
// flight.
constexpr double kBannerDensity = 1e-9;

double tunable(const Value& key) {
    static const Value path(ScreenGameConstants::kModulePath);  // made once: a pick-up reads a tunable
    return NKRequire::require(path)[key].asNumber(0);
}
// The tunables read at a hit or a pick-up, by keys made once.
const Value kInvulnerabilityTime("kPlayerInvulnerabilityTime"), kMagnetSpecialTime("kMagnetSpecialTime"),
    kMultiplierSpecialTime("kScoreMultiplierSpecialTime");

nk::Point centerOffset(Vehicle& v) {
    Value c = v.config()->get("centerOffsets");
    return {c["x"].asNumber(0), c["y"].asNumber(0)};
}

// The extra radius of the magnet pick-up at its current level: `radius`, or
// `radius2x` for a magnet taken while one is active.
double magnetRadius(bool doubled) {
    Value item = nk::get(nk::rt().global("GameItemsData"), "magnet")["kPowerupMagnet"];
    auto upgrade = item["upgradable"].as<NKUpgradables::Upgradable>();
    // Without an upgradable the magnet adds no radius, yet the pick-up still counts and its timer
    // still runs.
    if (!upgrade) return 0;
    return upgrade->getLevelInfo()[doubled ? "radius2x" : "radius"].asNumber(0);
}

// Timer ids made once: a longer text would be copied into the heap at every pick-up or hit.
const Value kStopMultiplierId(PlayerNormalController::kStopMultiplierTimer),
    kInvulnerabilityId(PlayerNormalController::kInvulnerabilityTimer);

// The multiplier's two signals, and the room of the start's argument, made once per runtime.
struct MultiplierSignals {
    Value started{nk::Table::list({"kIngame", "scoreMultiplier", "started"})};
    Value ended{nk::Table::list({"kIngame", "scoreMultiplier", "ended"})};
    nk::Values factor{Value(1)};
};

void notifyMultiplierStarted(double multiplier) {
    auto& signals = nk::rt().service<MultiplierSignals>();
    // The shared argument list is refilled before each send, so the 1 it was made with is never
    // sent.
    signals.factor[0] = multiplier;
    NKNotification::defaultCenter().notify(signals.started, signals.factor);
}

void notifyMultiplierEnded() {
    NKNotification::defaultCenter().notify(nk::rt().service<MultiplierSignals>().ended, {});
}

}  // namespace

std::shared_ptr<PlayerNormalController> PlayerNormalController::create(const std::shared_ptr<Vehicle>& player,
                                                                        const nk::TablePtr& currentInputReference) {
    auto c = std::make_shared<PlayerNormalController>();
    c->player_ = player ? player->handle() : nk::Handle<Vehicle>();
    c->currentInput_ = currentInputReference;
    // Read once here: a tunable changed later doesn't reach a controller that already exists.
    c->upGravity_ = tunable("kPlayerUpGravity");
    c->upDamping_ = tunable("kPlayerUpDamping");
    c->downGravity_ = tunable("kPlayerDownGravity");
    c->downDamping_ = tunable("kPlayerDownDamping");
    c->installGameObject();
    // The methods are heard through the controller's scope: they hold it plainly.
    auto method = [self = c.get()](void (PlayerNormalController::*m)()) {
        return nk::makeFunction([self, m](const nk::Values&) {
            (self->*m)();
            return nk::Values{};
        });
    };
    // The listener below finds these by name, so the keys must match the names given to
    // `makeMethodListener`.
    c->methods_->set("movePlayerUp", method(&PlayerNormalController::movePlayerUp));
    c->methods_->set("movePlayerDown", method(&PlayerNormalController::movePlayerDown));
    // Built once and kept, because the same table that is registered at the start must be handed
    // back to deregister it.
    c->inputListener_ = nk::Table::record(
        {{"kInput", nk::Table::record({{"began", Util::makeMethodListener(c->methods_, "movePlayerUp")},
                                       {"ended", Util::makeMethodListener(c->methods_, "movePlayerDown")}})}});
    return c;
}

std::shared_ptr<Vehicle> PlayerNormalController::player() const {
    Vehicle* p = player_.get();
    return p ? nk::sharedFrom(*p) : nullptr;
}

// Null when the vehicle has no controller or is driven by another kind, such as the idle one;
// callers check for it.
std::shared_ptr<PlayerNormalController> PlayerNormalController::of(Vehicle& player) {
    return std::dynamic_pointer_cast<PlayerNormalController>(PlayerVehicle::controller(player));
}

void PlayerNormalController::fly(double gravityScale, double damping) {
    Vehicle* player = player_.get();
    if (!player) return;
    // The vehicle must have its physics body by now; only the vehicle itself is checked.
    auto& body = *player->body();
    // A sleeping body isn't moved by the simulation, so new gravity would have no effect until
    // something woke it.
    body.setAwake(true);
    body.setGravityScale(gravityScale);
    body.setLinearDamping(damping);
}

void PlayerNormalController::movePlayerUp() { fly(upGravity_, upDamping_); }

void PlayerNormalController::movePlayerDown() { fly(downGravity_, downDamping_); }

// Brings the flight in line with a finger that went down or up before the listener was registered.
// With no input table, or any other state, gravity and damping stay as they are.
void PlayerNormalController::actWithCurrentInput() {
    Value input = currentInput_ ? currentInput_->get("input") : Value();
    if (input == Value("isReleased")) movePlayerDown();
    else if (input == Value("isPressed")) movePlayerUp();
}

void PlayerNormalController::onStart(const nk::Values& args) {
    Vehicle* player = player_.get();
    if (!player) return;
    bool invulnerable = nk::arg(args, 0).truthy();
    NKNotification::defaultCenter().registerDefinition(inputListener_, Value(methods_));
    // The definition itself, not the controller: the scope may end in the base's destructor.
    gameObject().scope().hold([listener = inputListener_, methods = methods_] {
        // When the whole runtime is being torn down there is no notification centre left to ask.
        if (nk::Runtime::hasCurrent()) NKNotification::defaultCenter().deregisterDefinition(listener, Value(methods));
    });
    // On a first start the loop is already playing from the hover, and a second one would sound on
    // top of it. Only a controller that has been stopped, and so has silenced the loop, plays it
    // again.
    if (stoppedPlayingChopperLoop_) PlayerVehicle::playChopperLoop(*player);
    actWithCurrentInput();
    if (auto gun = PlayerVehicle::weapon(*player)) {
        gun->unsilence();
        gun->gameObject_start();
    }
    startSoundLoopAutoUpdate();
    magnetAmount_ = 0;
    for (const auto& drone : PlayerVehicle::sideVehicles(*player)) {
        if (!drone->weapon()) continue;
        drone->weapon()->unsilence();
        drone->weapon()->gameObject_start();
    }
    buildBanner(*player);
    if (invulnerable) {
        player->invulnerable = true;
        // The end is timed on the controller; a stop before then clears the flag itself.
        gameObject().startTimer(kInvulnerabilityId, tunable(kInvulnerabilityTime),
                                [this](const NKPausableTimer::TimerEvent&) {
                                    if (Vehicle* p = player_.get()) p->invulnerable = false;
                                });
    }
}

void PlayerNormalController::onStop() {
    NKAudio::stopSound(NKAudioConfig::sound(PlayerVehicle::kChopperLoop));
    stoppedPlayingChopperLoop_ = true;
    gameObject().stopTimer(Value(kSoundLoopTimer));
    Vehicle* player = player_.get();
    // Takes away the pull of the last climb or sink, which would otherwise go on acting on the
    // stopped vehicle.
    if (player) player->body()->setGravityScale(0);
    if (player)
        if (auto gun = PlayerVehicle::weapon(*player)) gun->gameObject_stop();
    magnetAmount_ = 0;
    removeBanner();
    if (player) player->invulnerable = false;
    // Sends "ended" at once, without a fade, since the banner is already gone; it does nothing if
    // no multiplier is active.
    endMultiplier();
}

void PlayerNormalController::buildBanner(Vehicle& player) {
    auto [sheet, info] = NKUtil::newImageSheet(
        Value(std::string(Constants::gameScreenResourcesFolder) + "ScreenGame-sheet.png"),
        Value(std::string(Constants::gameScreenResourcesPath) + "ScreenGame-sheet"));
    banner_ = NKUtil::imageFromImageSheet(Value(sheet), info, Value(kBannerFrame));
    if (!banner_) nk::stopWith("ERROR : PlayerNormalController : start - no frame \"" + std::string(kBannerFrame) +
                               "\" on the game screen's sheet");
    // Made at each start but invisible, so a multiplier has only to fade it in.
    banner_->setAlpha(0);
    nk::Point c = centerOffset(player);
    // Must come before the body and the joint, which take their place from the banner. A
    // helicopter at (100, 200) with centre offsets (5, 0) puts it at (45, 200).
    banner_->setPosition(player.x() + kBannerOffsetX + c.x, player.y() + c.y);
    nk::place(player.parent(), banner_);
    physics::BodyPart part;
    part.radius = kBannerRadius;
    part.density = kBannerDensity;
    // A sensor with an empty mask: the banner is carried along by physics but collides with
    // nothing.
    part.isSensor = true;
    part.filter.categoryBits = Constants::kMaskNoCollision;
    part.filter.maskBits = 0;
    auto& world = nk::rt().service<physics::World>();
    auto body = world.addBody(banner_, physics::BodyType::Dynamic, {part});
    // Without its own weight or rotation the banner stays level and simply follows the helicopter
    // through the joint.
    body->setGravityScale(0);
    body->setFixedRotation(true);
    bannerJoint_ = world.newPivotJoint(*player.body(), *body, banner_->x(), banner_->y());
}

void PlayerNormalController::removeBanner() {
    // The joint goes first, while both bodies it connects still exist. Each step checks its own
    // part, so calling this with no banner built does no harm.
    if (bannerJoint_) nk::rt().service<physics::World>().removeJoint(*bannerJoint_);
    bannerJoint_.reset();
    if (banner_ && !banner_->removed()) banner_->removeSelf();
    banner_.reset();
}

void PlayerNormalController::updatePitch() {
    Vehicle* player = player_.get();
    if (!player) return;
    auto source = PlayerVehicle::chopperLoopSource(*player);
    if (!source) return;
    const auto& s = NKScreenDimensions::screen();
    // 0 at the bottom edge and 1 at the top. With the bottom at 320, a screen height of 320 and y
    // 80, height is 0.75 and the pitch 0.9 + 0.3 * 0.75 = 1.125. Positions off the screen aren't
    // clamped.
    double height = (s.screenBottom - player->y()) / s.screenHeight;
    source->setPitch(kPitchBottom + (kPitchTop - kPitchBottom) * height);
}

void PlayerNormalController::startSoundLoopAutoUpdate() {
    gameObject().startTimer(Value(kSoundLoopTimer), kPitchPeriod,
                            [this](const NKPausableTimer::TimerEvent&) { updatePitch(); }, 0);
}

void PlayerNormalController::stopSoundLoopAutoUpdate() {
    gameObject().stopTimer(Value(kSoundLoopTimer));
    // With the source forgotten, `updatePitch` has nothing to change until the loop is played
    // again.
    if (Vehicle* player = player_.get()) PlayerVehicle::forgetChopperLoopSource(*player);
}

void PlayerNormalController::startMagnetSpecial() {
    Vehicle* player = player_.get();
    if (!player) return;
    // Counted before the radius is chosen: the first magnet gives 1 and `radius`, a second or
    // third one taken meanwhile gives `radius2x`.
    ++magnetAmount_;
    player->updateMagnet(magnetRadius(magnetAmount_ > 1));
    // The vehicle's timer outlives a controller replaced meanwhile.
    player->gameObject().startTimer(Value(kStopMagnetTimer), tunable(kMagnetSpecialTime),
                                    nk::whileAlive(shared_from_this(), [](nk::Object& self, const auto&) {
                                        static_cast<PlayerNormalController&>(self).stopMagnetSpecial();
                                    }));
}

void PlayerNormalController::stopMagnetSpecial() {
    // One stop ends the whole stack, however many magnets were taken, so the next one starts again
    // at `radius`.
    magnetAmount_ = 0;
    if (Vehicle* player = player_.get()) player->updateMagnet(0);
}

void PlayerNormalController::startScoreMultiplierSpecial(double multiplier) {
    Vehicle* player = player_.get();
    if (!player) return;
    // Set before the signal goes out, so a listener that asks `multiplierActive` already gets
    // true.
    multiplierActive_ = true;
    notifyMultiplierStarted(multiplier);
    // The banner exists only between start and stop; without it the multiplier still counts and is
    // still timed.
    if (banner_) {
        nk::TransitionParams show;
        show.set("alpha", 1);
        show.time = kBannerFadeTime;
        gameObject().transitionTo(banner_, std::move(show), Value(kBannerTag));
    }
    player->gameObject().startTimer(kStopMultiplierId, tunable(kMultiplierSpecialTime),
                                    nk::whileAlive(shared_from_this(), [](nk::Object& self, const auto&) {
                                        static_cast<PlayerNormalController&>(self).stopScoreMultiplierSpecial();
                                    }));
}

// The multiplier outlasts its timer by the fade: "ended" is sent when the banner has gone, 300 ms
// later, or at once when there is no banner.
void PlayerNormalController::stopScoreMultiplierSpecial() {
    if (!banner_) {
        endMultiplier();
        return;
    }
    nk::TransitionParams hide;
    hide.set("alpha", 0);
    hide.time = kBannerFadeTime;
    hide.onComplete = [this] { endMultiplier(); };
    gameObject().transitionTo(banner_, std::move(hide), Value(kBannerTag));
}

void PlayerNormalController::endMultiplier() {
    // Both the fade and the stop can arrive here, and the flag lets only the first through. Two
    // pick-ups in a row send "started" twice but "ended" once.
    if (!multiplierActive_) return;
    multiplierActive_ = false;
    notifyMultiplierEnded();
}

nk::Value PlayerNormalController::moduleValue() {
    return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        // Anything but a table as input becomes null, which `actWithCurrentInput` takes as no
        // known state.
        nk::Value input = nk::arg(args, 1);
        return nk::Value(create(nk::arg(args, 0).as<Vehicle>(), input.isTable() ? input.asTable() : nullptr));
    }, "new")}}));
}

}  // namespace ContentGame
