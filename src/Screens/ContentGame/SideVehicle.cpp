/*
 * Makes drones that trail a vehicle, singly or as a swarm whose members also carry weapons.
 * Starting a drone hands it the vehicle, snaps it into place and sets two things going: an endless
 * transition that drives a clock property, and a timer that asks for a new move each period.
 * gotoVehicle() only records a move; followTo(), reached through setNumber() as the clock
 * advances, carries it out step by step. Stopping drops the vehicle, after which no new target is
 * found.
 */
#include "Screens/ContentGame/SideVehicle.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "Screens/ContentGame/RunObject.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKImageSheetUtils.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ContentGame {

namespace {

using nk::Value;

constexpr int kMaxSwarm = 16;  // drones beyond this many would only stack on the centre line
// About 11.6 days, after which the clock falls back to its beginning and followTo() makes up for
// the jump.
constexpr double kClockSpan = 1e9;  // ms of one turn of the follow clock

// The phase is a share of one hover period: 0.5 swings opposite to 0, and 1 is a full turn and so
// equals 0.
struct Slot {
    double offsetX, offsetY, phase;
};
// Drones 1 to 4 above and below the helicopter (4 swings in step with 1); the rest on its centre line.
constexpr Slot kSlots[] = {{0, -30, 0}, {0, 30, 0.25}, {0, -60, 0.5}, {0, 60, 1}};
constexpr Slot kExtraSlot = {0, 0, 0};

Value constants() { return NKRequire::require(ConfigConstants::kModulePath); }

// The animation of every drone asset id, made once per runtime.
struct DroneSequences {
    std::shared_ptr<nk::ImageSheet> sheet;
    std::map<std::string, nk::SpriteSequence> byAssets;

    // Ids that are not strings or whose frames are not found get no entry, and create() stops when
    // asked for one of them.
    DroneSequences() {
        auto [s, info] = NKUtil::newImageSheet(
            Value(std::string(Constants::gameScreenResourcesFolder) + "ScreenGame-sheet.png"),
            Value(std::string(Constants::gameScreenResourcesPath) + "ScreenGame-sheet"));
        sheet = s;
        Value images = constants()["sideVehicleImages"];
        if (!images.isTable()) return;
        images.asTable()->forEach([&, &info = info](const Value& id, const Value& frames) {
            auto indexes = NKUtil::frameIndexesFromImageSheetByName(info, frames);
            if (!indexes.empty() && id.isString())
                byAssets.emplace(id.asString(), nk::SpriteSequence::ofFrames("loop", std::move(indexes),
                                                                             SideVehicle::kAnimationTime));
        });
    }
};

nk::Point pointOf(const Value& p) { return {p["x"].asNumber(0), p["y"].asNumber(0)}; }

}  // namespace

std::shared_ptr<SideVehicle> SideVehicle::create(const Value& config) {
    // The id, the weapon offsets and the swarm's slot are kept per drone in this copy. newSwarm()
    // passes the same table for each drone, so without the copy all of them would end up with the
    // last slot in their config.
    auto cfg = config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make();
    Value c = constants();
    // From here on the id that validAsset returns, not the one asked for, selects the weapon
    // offsets and the animation.
    std::string id = ConfigConstants::validAsset(c["sideWeaponValidAssets"].asTable(), cfg->get("assets"));
    cfg->set("assets", id);
    cfg->set("weaponOffsets", c["sideVehicleWeaponOffsets"][id]);
    auto& sequences = nk::rt().service<DroneSequences>();
    auto found = sequences.byAssets.find(id);
    if (found == sequences.byAssets.end())
        nk::stopWith("ERROR : SideVehicle : new - no sideVehicleImages frames of \"" + id + "\" on its sheet");

    auto drone = std::make_shared<SideVehicle>(sequences.sheet, std::vector<nk::SpriteSequence>{found->second});
    drone->config_ = cfg;
    drone->record().set("config", Value(cfg));
    drone->setSequence("loop");
    drone->play();
    // On the stage until its owner puts it into a layer: the swarm's list holds it weakly.
    nk::place(nullptr, drone);

    const double offsetX = cfg->get("offsetX").asNumber(0), offsetY = cfg->get("offsetY").asNumber(0);
    const double phase = cfg->get("phase").asNumber(0);
    // The drone's own hook and game object go with it (~SideVehicle): they hold it plainly.
    SideVehicle* self = drone.get();
    drone->getOffset_ = [self, offsetX, offsetY, phase, sentBack = false]() mutable {
        if (!self->vehicle_) return nk::Point{offsetX, offsetY};
        // Done at the first call that finds a vehicle. The flag lives in the closure, so a later
        // restart does not send the drone back again.
        if (!sentBack) {
            sentBack = true;
            self->toBack();
        }
        nk::Point c = pointOf(self->vehicle_->config()->get("centerOffsets"));
        // Every drone takes its time from the same wall clock, so the swarm keeps a common rhythm
        // and only the phase sets its members apart.
        double t = std::fmod(nk::rt().wallTime() * 1000, kHoverPeriod);
        // Swings by half the amplitude to either side. At t = 0 a phase of 0 gives cos 0 = 1, and
        // as the swing is subtracted and y grows downward, the drone is at its highest; a phase of
        // 0.5 gives -1, its lowest.
        double swing = kHoverAmplitude / 2 * std::cos(2 * M_PI * (t / kHoverPeriod + phase));
        return nk::Point{offsetX + c.x, offsetY + c.y - swing};
    };

    NKGameObject::Callbacks callbacks;
    callbacks.onStart = [self](NKGameObject::GameObject&, const nk::Values& args) { self->onStart(args); };
    callbacks.onStop = [self](NKGameObject::GameObject&, const nk::Values&) { self->onStop(); };
    // Its rotors hold still while the run is paused.
    callbacks.onPause = [self](NKGameObject::GameObject&, const nk::Values&) { self->pause(); };
    callbacks.onResume = [self](NKGameObject::GameObject&, const nk::Values&) { self->play(); };
    drone->gameObject_ = NKGameObject::addFeaturesTo(Value(drone), std::move(callbacks), runObjectNotifications());
    return drone;
}

nk::TablePtr SideVehicle::newSwarm(const nk::GroupPtr& bulletLayer, const nk::TablePtr& config) {
    // Weak values let an entry vanish with its drone, so the list alone keeps none alive.
    auto swarm = nk::Table::make(nk::Table::Weakness::Values);
    if (!config) return swarm;
    // An amount of 2.9 gives 2 drones, 20 gives 16 and -3 gives none.
    double amount = config->get("amount").asNumber(0);
    // Not a number (NaN stays NaN through the clamp): none.
    int n = nk::toInteger<int>(std::clamp<double>(amount, 0, kMaxSwarm), nk::Fraction::Truncate).value_or(0);
    for (int i = 1; i <= n; ++i) {
        const Slot& slot = i <= static_cast<int>(std::size(kSlots)) ? kSlots[i - 1] : kExtraSlot;
        // Writes into the caller's table, which is left holding the last drone's slot.
        config->set("offsetX", slot.offsetX);
        config->set("offsetY", slot.offsetY);
        config->set("phase", slot.phase);
        auto drone = create(Value(config));
        // The weapon needs the finished drone as its carrier, so it is added after create(). A
        // drone made by create() alone has none, which is why onStop() checks.
        drone->weapon_ = Weapon::create(bulletLayer, drone, Value(config), true);
        swarm->set(i, Value(drone));
    }
    return swarm;
}

// Asking for the target has a side effect: the first call with a vehicle also sends the drone to
// the back, through getOffset_.
std::optional<nk::Point> SideVehicle::getTargetPosition() {
    if (!vehicle_) return std::nullopt;
    nk::Point offset = getOffset_();
    return nk::Point{vehicle_->x() + offset.x, vehicle_->y() + offset.y};
}

void SideVehicle::gotoVehicle() {
    auto target = getTargetPosition();
    if (!target) return;
    // Starts from where the drone is now, so a request made during an unfinished move replaces it
    // without a jump.
    move_.from = {x(), y()};
    move_.to = *target;
    // Only the height difference to the vehicle itself counts, not the distance to the target: 100
    // points take 20 * 10 = 200 ms, while 4 points would take 40 and are raised to 50. The minimum
    // also keeps the divisor in followTo() above 0.
    move_.time = std::max(50.0, 20 * std::sqrt(std::abs(y() - vehicle_->y())));
    move_.requestedAt = nk::rt().now();
    move_.pending = move_.moving = true;
}

void SideVehicle::followTo(double clock) {
    // Shifting the start keeps the elapsed time right across the turn: a move begun at 999,999,900
    // now starts at -100, so a clock of 50 still means 150 ms.
    if (clock < clock_) move_.start -= kClockSpan;  // the clock turned
    clock_ = clock;
    if (!move_.moving) return;
    // The start on the follow clock is settled at the first tick after the request. Requested at
    // now = 5000 and first seen at now = 5016 with the clock at 2016, the move starts at 2016 - 16
    // = 2000.
    if (move_.pending) {
        // Timed from the request, as a transition made then would be.
        move_.start = clock - (nk::rt().now() - move_.requestedAt);
        move_.pending = false;
    }
    // Capped at 1, so a late tick lands exactly on the target instead of passing it.
    double f = std::min(1.0, (clock - move_.start) / move_.time);
    setPosition(move_.from.x + (move_.to.x - move_.from.x) * f, move_.from.y + (move_.to.y - move_.from.y) * f);
    if (f >= 1) move_.moving = false;
}

bool SideVehicle::getNumber(std::string_view name, double& out) const {
    if (name != kFollowClock) return Sprite::getNumber(name, out);
    out = clock_;
    return true;
}

// The follow transition writes its clock through here, so setting this one property moves the
// drone; other names go on to the sprite.
bool SideVehicle::setNumber(std::string_view name, double value) {
    if (name != kFollowClock) return Sprite::setNumber(name, value);
    followTo(value);
    return true;
}

void SideVehicle::gameObject_start(const std::shared_ptr<Vehicle>& vehicle) {
    gameObject_->gameObject_start({Value(vehicle)});
}

SideVehicle::~SideVehicle() {
    if (!gameObject_) return;
    // Silencing is left out when no runtime is current, as can happen when the drone is destroyed
    // late.
    if (nk::Runtime::hasCurrent()) gameObject_->fallSilent();
    // The callbacks hold a plain pointer to this drone, so they are cleared in case the game
    // object is still held elsewhere and outlives it.
    gameObject_->gameObject_onStart = gameObject_->gameObject_onStop = nullptr;
    gameObject_->gameObject_onPause = gameObject_->gameObject_onResume = nullptr;
}

void SideVehicle::onStart(const nk::Values& args) {
    vehicle_ = nk::arg(args, 0).as<Vehicle>();
    // The first placement is immediate; gliding starts with the later moves.
    if (auto target = getTargetPosition()) setPosition(target->x, target->y);
    // Reset before the transition begins, together with any move left from an earlier start, so
    // followTo() does not mistake the new start for a turn of the clock.
    clock_ = 0;
    move_.moving = false;
    nk::TransitionParams clock;
    // Target and duration are the same number, so from 0 the clock gains one unit per millisecond
    // and can be compared with move times directly.
    clock.set(kFollowClock, kClockSpan);
    clock.time = kClockSpan;
    clock.iterations = -1;
    gameObject_->transitionTo(std::static_pointer_cast<nk::DisplayObject>(shared_from_this()), std::move(clock),
                              Value(kFollowId));
    // Gives the drone a move at once, ahead of those the timer requests.
    gotoVehicle();
    gameObject_->startTimer(Value(kFollowId), kFollowPeriod, [this](const NKPausableTimer::TimerEvent&) { gotoVehicle(); },
                            0);
}

void SideVehicle::onStop() {
    if (weapon_) weapon_->gameObject_stop();
    // Without a vehicle a late timer call finds no target and returns, and with no move under way
    // a late clock tick only records its value.
    vehicle_.reset();
    move_.moving = false;
}

nk::Value SideVehicle::moduleValue() {
    // Loads the sheet and frames with the module, so the first drone does not have to wait for
    // them.
    nk::rt().service<DroneSequences>();
    return Value(nk::Table::record({
        {"new", nk::makeFunction1([](const nk::Values& args) { return Value(create(nk::arg(args, 0))); }, "new")},
        {"newSwarm", nk::makeFunction1([](const nk::Values& args) {
             // A second argument that is not a table is passed on as null, for which newSwarm()
             // returns an empty list.
             Value config = nk::arg(args, 1);
             return Value(newSwarm(std::dynamic_pointer_cast<nk::Group>(nk::arg(args, 0).as<nk::DisplayObject>()),
                                   config.isTable() ? config.asTable() : nullptr));
         }, "newSwarm")},
    }));
}

}  // namespace ContentGame
