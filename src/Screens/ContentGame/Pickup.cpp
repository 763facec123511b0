/*
 * Builds collectible objects from a configuration record and runs them from start to collection.
 * Creation prepares a tiny transparent image and an inactive sensor body; a start passes its
 * arguments to the start handler, which by default activates the body, sets its speed and fades
 * and grows the image in. Contacts then lead either to the configured collect action or to a joint
 * that pulls the pick-up towards a magnet's vehicle, both put off by zero-delay timers so that
 * neither happens inside the contact callback. A stop takes down the joint, the listeners and the
 * contact memory, which leaves a pooled pick-up ready for another start.
 */
#include "Screens/ContentGame/Pickup.hpp"

#include <iterator>

#include "Constants.hpp"
#include "Screens/ContentGame/PickupConfigs.hpp"
#include "Screens/ContentGame/ScreenGameStylesheet.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "Screens/ContentGame/BodyKind.hpp"
#include "engine/physics/World.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/ArgumentRoom.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ContentGame {

namespace {

using nk::Value;
namespace physics = nk::physics;

// The scale before a start: defaultStart grows the pick-up from it to 1, and resetToBuilt goes
// back to it.
constexpr double kBuiltScale = 0.01;
const std::string kSequence = "animation";
// Made once: a longer text would be copied into the heap at every pull.
const Value kMagnetJointTimer("createMagnetJoint");
constexpr double kGrowTime = 1000, kShowTime = 100;
constexpr long long kDriftMin = 10, kDriftMax = 30;  // default downward speed, points per second
constexpr double kFactorLow = 0.5, kFactorHigh = 0.75;

// Accepts a name or a non-empty list, counted from 1, made up of names; an empty list or one with
// a number in it is refused. Whether the sheet has the names is found out later, in build.
bool usableFrames(const Value& frames) {
    if (frames.isString()) return true;
    if (!frames.isTable() || frames.asTable()->length() == 0) return false;
    for (std::size_t i = 1; i <= frames.asTable()->length(); ++i)
        if (!frames[static_cast<double>(i)].isString()) return false;
    return true;
}

bool usable(const Value& config) {
    return config.isTable() && usableFrames(config["frames"]) && config["collectAction"].isFunction();
}

}  // namespace

const nk::Value kNoIngameListener("noIngameListener");

namespace {

// The effects' arguments keep their room for the run (NKArgumentRoom); a notify copies them at once.
struct HudEffectArguments {
    nk::Values room;
};

}  // namespace

void hudEffect(const Value& effect, double x, double y) {
    // One room serves the calls of the whole runtime, so a listener that itself calls hudEffect
    // refills this same list.
    auto& room = nk::rt().service<HudEffectArguments>().room;
    const Value place[] = {x, y};
    NKArgumentRoom::refill(room, effect, std::begin(place), std::end(place));
    NKNotification::defaultCenter().notify(hudEffectSignal(), room);
}

namespace {
const std::string kScrollTimeChanged("scrollTimeChanged");  // made once: too long to copy for free

// The pick-up's listener of the scroll time, which its stop ends: it holds the pick-up plainly.
auto scrollTimeHandler(Pickup& pickup) {
    return [&pickup](const nk::Values& args) {
        if (!args.empty() && args[0].isNumber()) pickup.setScrollTime(args[0].asNumber());
    };
}
}  // namespace

std::shared_ptr<Pickup> Pickup::create(const Value& config) {
    auto p = std::make_shared<Pickup>();
    p->installGameObject();
    // The fallback is copied as well, so a pick-up's record can change without touching the shared
    // drop configuration.
    p->config_ = usable(config) ? NKTable::copy(config.asTable()) : NKTable::copy(PickupConfigs::drop(1));
    p->record().set("config", Value(p->config_));
    p->record().set("collectAction", p->config_->get("collectAction"));
    Value onStart = p->config_->get("onStart");
    if (onStart.isFunction()) {
        p->startHandler_ = [fn = onStart.asFunction()](Pickup& pickup, const nk::Values& args) {
            const Value held(pickup.self());  // while its room lets go of it
            // The pick-up goes in front of the start's arguments: start({4000, 20}) calls the
            // function with (pickup, 4000, 20).
            NKArgumentRoom::refill(pickup.callArgs_, held, args.begin(), args.end());
            fn->fn(pickup.callArgs_);
            // Left filled, the list would hold a reference to the pick-up that owns it and keep it
            // alive.
            NKArgumentRoom::release(pickup.callArgs_);
        };
    } else {
        p->startHandler_ = [](Pickup& pickup, const nk::Values& args) { pickup.defaultStart(args); };
    }
    p->build();
    if (!p->config_->get(kNoIngameListener).truthy()) p->defineIngame(kScrollTimeChanged, scrollTimeHandler(*p));
    return p;
}

void Pickup::build() {
    auto style = ScreenGameStylesheet::sheet();
    auto [sheet, info] = NKUtil::newImageSheet(style->get("imageSheet"), style->get("sheetInfo"));
    Value frames = config_->get("frames");
    if (frames.isString()) {
        image_ = NKUtil::imageFromImageSheet(Value(sheet), info, frames);
    } else {
        auto indexes = NKUtil::frameIndexesFromImageSheetByName(info, frames);
        if (!indexes.empty()) {
            // Without a `time` the loop lasts 60 ms per frame found, so 8 frames take 480 ms.
            double time = config_->get("time").isNumber() ? config_->get("time").asNumber()
                                                           : kFrameTime * static_cast<double>(indexes.size());
            sprite_ = nk::Sprite::create(sheet, {nk::Sprite::ofFrames(kSequence, std::move(indexes), time, 0)});
            sprite_->setSequence(kSequence);
            image_ = sprite_;
            record().set("isSprite", true);
        }
    }
    // Catches both branches: a single name with no image, and a list for which no frame index was
    // found, which leaves image_ null.
    if (!image_) nk::stopWith("ERROR : Pickup : new - the run's sheet has no frame " + frames.toString());
    callArgs_.reserve(2);  // a collection's (pick-up, player)
    insert(image_);
    setScale(kBuiltScale, kBuiltScale);
    setAlpha(0);

    physics::BodyPart part;
    // A fixed number, not a measure of the image, which is scaled to 0.01 at this point.
    part.radius = kRadius;
    part.isSensor = true;
    part.filter.categoryBits = Constants::kMaskPickup;
    part.filter.maskBits = Constants::kMaskDespawner | Constants::kMaskHero | Constants::kMaskMagnet;
    body_ = nk::rt().service<physics::World>().addBody(self(), physics::BodyType::Dynamic, {part});
    body_->setGravityScale(0);
    // Keeps the image upright while the magnet's joint drags the body.
    body_->setFixedRotation(true);
    body_->setActive(false);
    body_->reserveCollisionListeners(1);  // its contacts, heard from each start
}

// The arguments are kept in a list of the pick-up's own, which a reused pick-up fills again.
void Pickup::start(const nk::Values& args) {
    // onStart takes no parameters, so the arguments wait in this member for it.
    startArgs_.assign(args.begin(), args.end());
    gameObject_start();
}

void Pickup::start(std::initializer_list<nk::Value> args) {
    startArgs_.assign(args);
    gameObject_start();
}

void Pickup::onStart() {
    startHandler_(*this, startArgs_);
    // Drops the references to the arguments but keeps the list's capacity for the next start.
    startArgs_.clear();
}

void Pickup::playAnimation() {
    if (sprite_) sprite_->play();
}

void Pickup::beginContacts() {
    // Opened before the body becomes active, because onContact ignores what arrives while the
    // memory is closed.
    collisionsTracker_.open();
    body_->setActive(true);
    // Zero means not registered. Calling this twice in one life therefore adds no second listener,
    // and onStop sets it back to zero so that the next start adds one again.
    if (!contactListener_)
        contactListener_ = body_->addCollisionListener([this](const physics::CollisionEvent& e) { onContact(e); });
}

void Pickup::listenToScrollTime() {
    if (config_->get(kNoIngameListener).truthy()) return;
    listenIngame(kScrollTimeChanged, scrollTimeHandler(*this));
}

void Pickup::defaultStart(const nk::Values& args) {
    playAnimation();
    beginContacts();
    Value vy = nk::arg(args, 1);
    // Must come before setScrollTime: this call zeroes the horizontal speed, while setScrollTime
    // replaces just that one and keeps the vertical speed set here. Without a scroll time the
    // pick-up moves vertically until it hears one.
    body_->setLinearVelocity(0, vy.isNumber() ? vy.asNumber() : static_cast<double>(nk::rt().random(kDriftMin, kDriftMax)));
    if (nk::arg(args, 0).isNumber()) setScrollTime(args[0].asNumber());
    nk::TransitionParams grow;
    grow.set("xScale", 1).set("yScale", 1);
    grow.time = kGrowTime;
    grow.transition = nk::easing::outElastic;
    // Size and opacity take separate transitions because their times differ: the pick-up is opaque
    // after 100 ms, while the elastic growth goes on for a second and overshoots 1 before it
    // settles.
    gameObject().transitionTo(self(), std::move(grow));
    nk::TransitionParams show;
    show.set("alpha", 1);
    show.time = kShowTime;
    gameObject().transitionTo(self(), std::move(show));
    listenToScrollTime();
}

void Pickup::setScrollTime(double scrollTime) {
    static const Value kFixedScrollFactor("fixedScrollFactor");  // made once: too long to copy for free
    Value fixed = config_->get(kFixedScrollFactor);
    double factor = fixed.isNumber() ? fixed.asNumber() : kFactorLow + nk::rt().random() * (kFactorHigh - kFactorLow);
    // Points per second, negative for leftwards. A factor of 0.5, a width of 480 and a scroll time
    // of 4000 ms give 0.5 * 0.7 * 480 / 4 = 42, so vx is -42. The scroll time is the divisor and
    // must be above zero. Without a fixed factor a new one is drawn at each call, so pick-ups
    // spread out and one may change its relative pace when the scroll time changes.
    double vx = -factor * kWidthPerScrollTime * NKScreenDimensions::screen().screenWidth / (scrollTime / 1000);
    body_->setLinearVelocity(vx, body_->linearVelocity().y);
}

void Pickup::onContact(const physics::CollisionEvent& e) {
    if (e.phase != physics::CollisionPhase::Began || !collisionsTracker_.isOpen()) return;
    // A body already met in this life is skipped, so touching the same vehicle again does not
    // schedule a second collection.
    if (!collisionsTracker_.remember(e.other)) return;
    auto other = e.otherObject();
    if (!other) return;
    BodyKind kind = kindOf(e.other, *other);
    if (kind == BodyKind::Vehicle) {
        // The vehicle met is not the pick-up's and may go before the collection: held by handle.
        auto* met = dynamic_cast<Vehicle*>(other.get());
        nk::Handle<Vehicle> player = met ? met->handle() : nk::Handle<Vehicle>();
        // Its own timers end with its stop and with it: they capture it plainly.
        gameObject().startTimer(Value("collectAction"), 0,
                                [this, player](const NKPausableTimer::TimerEvent&) { collect(player.get()); });
    } else if (kind == BodyKind::Magnet && !joint_) {
        pullTowards(other);
    }
}

void Pickup::collect(Vehicle* player) {
    Value action = config_->get("collectAction");
    if (!action.isFunction()) return;
    const Value held(self());  // while its room lets go of it
    // If the vehicle went between the contact and this timer, the action still runs, with nil as
    // its second argument.
    const Value collector = player ? Value(player->self()) : Value();
    NKArgumentRoom::refill(callArgs_, held, &collector, &collector + 1);
    action.asFunction()->fn(callArgs_);
    NKArgumentRoom::release(callArgs_);  // the room keeps neither object alive
}

void Pickup::pullTowards(const nk::DisplayObjectPtr& magnet) {
    // Read at the contact, before the joint alters it; the magnetVelocity timer gives this speed
    // back to the body shortly after the joint is made.
    physics::Vec velocity = body_->linearVelocity();
    Vehicle* owner = Vehicle::ofMagnet(*magnet);
    // The magnet's vehicle is another object, which may go before the pull ends: held by handle.
    nk::Handle<Vehicle> vehicle = owner ? owner->handle() : nk::Handle<Vehicle>();
    nk::Point remembered = owner ? nk::Point{owner->x(), owner->y()} : nk::Point{magnet->x(), magnet->y()};
    // Its own timers end with its stop and with it: they capture it plainly.
    gameObject().startTimer(kMagnetJointTimer, 0, [this, velocity, vehicle, remembered](const auto&) {
        // The pick-up may have been removed, or joined by another pull, between the contact and
        // this timer.
        if (removed() || joint_) return;
        auto& world = nk::rt().service<physics::World>();
        // The joint takes hold at the pick-up's own position and its target is moved afterwards,
        // so the body is drawn over like a spring and does not jump. A damping ratio of 1 lets it
        // arrive without swinging back and forth.
        joint_ = world.newTouchJoint(*body_, x(), y());
        joint_->setMaxForce(kMagnetMaxForce);
        joint_->setFrequency(kMagnetFrequency);
        joint_->setDampingRatio(kMagnetDampingRatio);
        joint_->setTarget(remembered.x, remembered.y);
        body_->setGravityScale(0);
        gameObject().startTimer(Value("magnetVelocity"), kMagnetVelocityDelay, [this, velocity](const auto&) {
            if (!removed()) body_->setLinearVelocity(velocity.x, velocity.y);
        });
        // Re-aims every 50 ms, 100 times, so the target follows the vehicle for about 5 seconds;
        // after that the joint keeps its last target. If the vehicle goes, the aim returns to
        // where it was at the contact, not to where it was last followed.
        gameObject().startTimer(Value("magnetTarget"), kMagnetPeriod, [this, vehicle, remembered](const auto&) {
            if (!joint_ || joint_->removed()) return;
            Vehicle* v = vehicle.get();
            if (v && !v->removed()) joint_->setTarget(v->x(), v->y());
            else joint_->setTarget(remembered.x, remembered.y);
        }, kMagnetUpdates);
    });
}

void Pickup::die() { stopAndRemove(); }

void Pickup::stopAndRemove() {
    // The stop must come first: it removes the joint, which would otherwise go on pulling a parked
    // body.
    gameObject_stop();
    parkOrRemove(*this, [this] { resetToBuilt(); });
}

void Pickup::resetToBuilt() {
    setVisible(false);
    // A pick-up collected while still growing has transitions under way that would overwrite the
    // scale and alpha set below.
    gameObject().cancelAllTransitions();
    setRotation(0);
    setScale(kBuiltScale, kBuiltScale);
    setAlpha(0);
    body_->setLinearVelocity(0, 0);
    body_->setGravityScale(0);
    if (sprite_) sprite_->setSequence(kSequence);
}

void Pickup::onStop() {
    if (sprite_) sprite_->pause();
    stopListening();
    if (joint_) {
        // A joint may already be gone from the world while this pointer still holds it, so it is
        // removed just when it is still there.
        if (!joint_->removed()) nk::rt().service<physics::World>().removeJoint(*joint_);
        joint_.reset();
    }
    if (contactListener_) body_->removeCollisionListener(contactListener_);
    contactListener_ = 0;
    body_->setActive(false);
    collisionsTracker_.close();
}

void Pickup::onPause() {
    if (sprite_) sprite_->pause();
}

void Pickup::onResume() {
    if (sprite_) sprite_->play();
}

Value Pickup::moduleValue() {
    return Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        // A call without arguments passes nil, which create replaces with the default drop. The
        // pick-up comes back unstarted, so the caller has to start it.
        return Value(create(nk::arg(args, 0)));
    }, "new")}}));
}

}  // namespace ContentGame
