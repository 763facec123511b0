/*
 * Steers an enemy vehicle from its entrance to its death or stop. create wires the controller to
 * the vehicle and the notification center; the start then places the enemy beyond the right edge,
 * and a row of kEntries, picked by the vehicle's assets id, decides height, joint, delays and what
 * follows. Movement comes from a touch joint whose target is moved or dropped by timers, or from a
 * transition for towers. The joint is held both here and in the vehicle's record, and the runtime
 * shares one count of started controllers, so the stop has to undo both. Death throws the drops
 * before it reports the kill.
 */
#include "Screens/ContentGame/EnemyController.hpp"

#include <cmath>
#include <numbers>
#include <optional>

#include "Constants.hpp"
#include "Screens/ContentGame/RunTunables.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/PickupConfigs.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SharedFrom.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentGame {

namespace {

using nk::Value;
namespace physics = nk::physics;

double uniform() { return nk::rt().random(); }
// Made once: a longer text would be copied into the heap at every spawn.
const Value kInvulnerabilityTimer("enemyInvulnerability");

// What follows the entrance. Leave drops the joint after kLeaveAfter and is then pushed by a
// repeated force; ScrollOut gets no joint and moves by a transition; Circle and Patrol keep the
// joint and move its target; Hold keeps the target still.
enum class Then { Leave, ScrollOut, Circle, Patrol, Hold };

// How one kind of enemy comes in and what it does at its post. Heights are
// from the visible top (`top`) or bottom (`bottom`) edge; a range is
// [top + low, bottom - high).
struct Entry {
    const char* id;
    enum class Y { Range, Bottom, Centre } y;
    double low, high;       // the range, or the distance from the bottom or centre
    std::optional<double> postFromRight;  // none: a random post 50-100 from the right edge
    double dampingRatio, maxForce;
    double weaponsAfter, invulnerableFor;
    Then then;
    double leaveForce;
};

using EC = EnemyController;
// The first row doubles as the fallback of entryOf, so its place matters. Read a row with its
// range: on a screen from 0 to 320, kEnemyChopperSmall with 40 and 70 comes in at a height between
// 40 and 250.
constexpr Entry kEntries[] = {
    {"kEnemyChopperSmall", Entry::Y::Range, 40, 70, {}, EC::kDampingRatio, EC::kMaxForce, 700, 500, Then::Leave, -100},
    {"kEnemyMinionChopper", Entry::Y::Range, 130, 70, {}, EC::kDampingRatio, EC::kMaxForce, 700, 500, Then::Leave, -100},
    {"kEnemyChopperBig", Entry::Y::Range, 55, 90, {}, EC::kDampingRatio, EC::kMaxForce, 600, 500, Then::Leave, -100},
    {"kEnemyJetpack", Entry::Y::Range, 55, 50, {}, EC::kDampingRatio, EC::kMaxForce, 700, 500, Then::Leave, -100},
    {"kEnemyTank", Entry::Y::Bottom, 45, 0, 150, 8, EC::kMaxForce, 700, 500, Then::Leave, -60},
    {"kEnemyTower", Entry::Y::Bottom, 75, 0, {}, EC::kDampingRatio, EC::kMaxForce, 1000, 500, Then::ScrollOut, 0},
    {"kEnemyMegaChopper", Entry::Y::Centre, 0, 0, 80, 10, EC::kMaxForce, 700, 1000, Then::Circle, 0},
    {"kEnemyMegaTank", Entry::Y::Bottom, 55, 0, 160, 25, 200, 1500, 1000, Then::Patrol, 0},
    {"kEnemyFlyingFortress", Entry::Y::Centre, 2, 0, 223, 40, EC::kMaxForce, 1900, 1000, Then::Hold, 0},
};
// Must agree with the post of kEnemyFlyingFortress in the table: it starts 223 outside the edge
// and is pulled to 223 inside, a way of 446.
constexpr double kFortressStart = 223;

// A service, so there is one count per runtime. onStart raises it; onStop lowers it, or the
// destructor when the controller goes without a stop.
struct StartedControllers {
    std::size_t count = 0;
};  // beyond the right edge, and its post as far inside

// An id that is not in the table gets the first row, so an unlisted enemy flies in and leaves like
// the small chopper.
const Entry& entryOf(const std::string& id) {
    for (const Entry& e : kEntries)
        if (id == e.id) return e;
    return kEntries[0];
}

// Orbits of the bosses around their posts.
constexpr double kMegaChopperRadiusX = 10, kMegaChopperRadiusY = 100, kMegaChopperPeriod = 2000;
// With the tank's post 160 inside the right edge, a radius of 180 moves the target between 20
// outside that edge and 340 inside it.
constexpr double kMegaTankRadiusX = 180, kMegaTankPeriod = 6000, kMegaTankPatrolAfter = 2700;

// Throws of coins and gems towards the player's column.
constexpr double kThrowHeightShare = 0.83;  // of the screen height, above which a throw cannot start
// The spread is centred on the speed: a draw gives 187 to 213 before it is divided by the velocity
// factor.
constexpr double kThrowSpeed = 200, kThrowSpeedSpread = 26;

}  // namespace

// Wires without moving anything. A null enemy is accepted here: no hooks are set, and onStart then
// returns before it counts or enters.
std::shared_ptr<EnemyController> EnemyController::create(Params params) {
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    std::shared_ptr<EnemyController> c(new EnemyController());
    c->enemy_ = params.enemy.get();
    if (params.despawner) c->despawner_ = params.despawner->handle();
    c->itemLayer_ = params.itemLayer;
    c->willDropItem_ = params.willDropItem;
    if (params.wavesManager) c->wavesManager_ = params.wavesManager->handle();
    if (params.scrollingBackground) c->background_ = params.scrollingBackground->handle();
    c->isBoss_ = params.isBoss;
    c->onEnemyKill_ = std::move(params.onEnemyKill);
    c->onBossKill_ = std::move(params.onBossKill);

    c->installGameObject();
    // Registered for the controller's life (its destructor ends it) and heard
    // from its start to its stop: a pooled enemy's start registers nothing.
    // The handlers hold it plainly, as do the hooks of the vehicle that owns it.
    EnemyController* self = c.get();
    // The speed is the second argument. It is ignored when it is not a number or when the
    // controller is not between start and stop.
    auto speed = nk::makeFunction([self](const nk::Values& args) {
        if (self->answering_ && nk::arg(args, 1).isNumber()) self->setSpeed(args[1].asNumber());
        return nk::Values{};
    });
    // The answer to the ping is the controller itself; outside start and stop the list is empty,
    // so a parked enemy adds nothing to the roll call.
    auto ping = nk::makeFunction([self](const nk::Values&) {
        return self->answering_ ? nk::Values{self->enemyPingListener()} : nk::Values{};
    });
    c->listener_ = nk::Table::record(
        {{"kIngame", nk::Table::record({{"scrollingBackgroundSpeedChanged", speed}, {"kEnemyPing", ping}})}});
    NKNotification::defaultCenter().registerDefinition(c->listener_);

    if (auto& enemy = params.enemy) {
        enemy->record().set("controller", Value(std::static_pointer_cast<nk::Object>(c)));
        enemy->record().makeRoom("joint");  // set at each entry
        enemy->controllerStop = [self] { self->gameObject_stop(); };
        enemy->controllerOnDeath = [self] { self->onDeath(); };
    }
    return c;
}

void EnemyController::onStart(const nk::Values&) {
    Vehicle* enemy = enemy_;
    if (!enemy) return;
    enemy->body()->setSensor(true);
    enemy->body()->setLinearDamping(runTunables().enemyDamping);
    // Count and flag go up together, because onStop and the destructor both look at the flag
    // before they lower the count.
    ++nk::rt().service<StartedControllers>().count;
    answering_ = true;
    enter(*enemy);
}

// The enemy must already stand at its start: the joint takes hold at the present position, and
// moving its target to the post afterwards is what pulls the vehicle in.
void EnemyController::makeJoint(Vehicle& enemy, double targetX, double targetY, double maxForce, double dampingRatio) {
    joint_ = nk::rt().service<physics::World>().newTouchJoint(*enemy.body(), enemy.x(), enemy.y());
    joint_->setMaxForce(maxForce);
    joint_->setFrequency(kFrequency);
    joint_->setDampingRatio(dampingRatio);
    joint_->setTarget(targetX, targetY);
    enemy.record().set("joint", Value(std::static_pointer_cast<nk::Object>(joint_)));
}

void EnemyController::enter(Vehicle& enemy) {
    const auto& s = NKScreenDimensions::screen();
    const Entry& e = entryOf(enemy.assets());
    double x = s.screenRight + enemy.contentWidth(), y = s.centerY;
    switch (e.y) {
        // With the screen from 0 to 320 and a row of 40 and 70, a draw of 0.5 gives 40 + 0.5 *
        // (250 - 40) = 145.
        case Entry::Y::Range: y = s.screenTop + e.low + uniform() * ((s.screenBottom - e.high) - (s.screenTop + e.low)); break;
        case Entry::Y::Bottom: y = s.screenBottom - e.low; break;
        case Entry::Y::Centre: y = s.centerY - e.low; break;
    }
    if (e.then == Then::Hold) x = s.screenRight + kFortressStart;
    // Placed before the joint or the tower's path is made, since both start from the vehicle's
    // present position.
    enemy.setPosition(x, y);
    for (const auto& group : enemy.layers()) group->setPosition(x, y);

    // onStop clears this flag too: the timer ends with the stop, and an enemy stopped early would
    // otherwise stay invulnerable at its next use.
    enemy.invulnerable = true;
    // The controller's own timers end with its stop and with it: they capture it plainly.
    gameObject().startTimer(kInvulnerabilityTimer, e.invulnerableFor, [this](const auto&) {
        enemy_->invulnerable = false;
    });
    // Weapons start after the invulnerability ends, except for the mega chopper, which fires from
    // 700 ms and can be hurt from 1000 ms.
    gameObject().startTimer(e.weaponsAfter, [this](const auto&) { startWeapons(true); });

    if (e.then == Then::ScrollOut) {
        // Starts a new path from the tower's present x to the despawner's left, timed by the
        // distance that remains: 480 at a speed of 0.1 takes 4800 ms. Speed 0 would divide by
        // zero, so it gets kStillTime, which all but halts the tower.
        onSetSpeed_ = [this](double speed) {
            Vehicle* v = enemy_;
            Despawner* despawner = despawner_.get();
            if (!despawner) return;
            double left = despawner->left;
            nk::TransitionParams path;
            path.set("x", left);
            path.time = speed == 0 ? kStillTime : std::abs(left - v->x()) / std::abs(speed);
            gameObject().transitionTo(v->self(), std::move(path), Value("towerTransition"));
        };
        // The first call sets the tower moving at once; later ones come through setSpeed when the
        // background changes its speed. Without a background or a maximum speed it begins at 0.
        // The return skips the joint and the leave timer.
        ScrollingBackground* background = background_.get();
        onSetSpeed_(background && background->maxSpeed() ? *background->maxSpeed() : 0);
        return;
    }

    double postX = s.screenRight - (e.postFromRight ? *e.postFromRight : 50 + 50 * uniform());
    makeJoint(enemy, postX, y, e.maxForce, e.dampingRatio);
    nk::Point post{postX, y};
    switch (e.then) {
        case Then::Leave:
            gameObject().startTimer(Value("enemyOut"), kLeaveAfter, [this, force = e.leaveForce](const auto&) { leave(force); });
            break;
        // The target circles from the start, while the boss is still on its way in. Radii of 10
        // and 100 make a narrow upright ellipse, and the random phase and direction vary it from
        // one entrance to the next.
        case Then::Circle: {
            bool clockwise = uniform() < 0.5;
            double phase = uniform();
            orbit(makeOrbit(0, 0, kMegaChopperRadiusX, kMegaChopperRadiusY, kMegaChopperPeriod, clockwise, phase), post);
            break;
        }
        // The delay gives the joint time to bring the tank in before its target starts to swing.
        // The vertical radius is 0, so the patrol is a level line.
        case Then::Patrol:
            gameObject().startTimer(kMegaTankPatrolAfter, [this, post](const auto&) {
                orbit(makeOrbit(0, 0, kMegaTankRadiusX, 0, kMegaTankPeriod, true, 0), post);
            });
            break;
        default: break;
    }
}

// The joint has to go first, or it would pull the enemy back to its post against the force. A
// negative force pushes left, repeated every kLeavePeriod ms.
void EnemyController::leave(double force) {
    removeTouchJoint();
    gameObject().startTimer(Value("enemyOut"), kLeavePeriod, [this, force](const auto&) {
        enemy_->body()->applyForce(force, 0, enemy_->x(), enemy_->y());
    }, 0);
}

// Moves the joint's target, not the vehicle, so the boss trails the orbit as softly as the joint
// allows. Ticks after the joint is removed do nothing.
void EnemyController::orbit(std::function<nk::Point()> offset, nk::Point post) {
    gameObject().startTimer(Value("orbit"), kRetargetPeriod, [this, offset = std::move(offset), post](const auto&) {
        if (!joint_) return;
        nk::Point d = offset();
        joint_->setTarget(post.x + d.x, post.y + d.y);
    }, 0);
}

std::function<nk::Point()> EnemyController::makeOrbit(double offX, double offY, double radiusX, double radiusY,
                                                       double duration, bool clockwise, double phase) {
    return [=] {
        // With a duration of 2000, a wall time of 12.5 s gives t = 500, a quarter turn: at phase 0
        // the point is at the far right, (offX + radiusX, offY). Phase is a share of a turn. A
        // clockwise orbit is at the bottom a quarter later, as y grows downwards.
        double t = std::fmod(nk::rt().wallTime() * 1000, duration);
        double theta = 2 * std::numbers::pi * (t / duration + phase);
        double dy = radiusY * std::cos(theta);
        return nk::Point{offX + radiusX * std::sin(theta), clockwise ? offY - dy : offY + dy};
    };
}

// One that goes while started no longer answers either.
EnemyController::~EnemyController() {
    // Without a current runtime there is neither a notification center nor a count left to clean
    // up.
    if (!nk::Runtime::hasCurrent()) return;
    NKNotification::defaultCenter().deregisterDefinition(listener_);
    if (!answering_) return;
    // findService may return null, and then there is no count to lower.
    if (auto* started = nk::rt().findService<StartedControllers>()) --started->count;
}

std::shared_ptr<Vehicle> EnemyController::enemy() const {
    return enemy_ ? nk::sharedFrom(*enemy_) : nullptr;
}

std::size_t EnemyController::startedCount() { return nk::rt().service<StartedControllers>().count; }

void EnemyController::setSpeed(double speed) {
    if (onSetSpeed_) onSetSpeed_(speed);
}

// Entries that are not weapons are skipped, and a vehicle without a weapons table is left alone.
// The entrance timer calls this with true, onStop with false.
void EnemyController::startWeapons(bool start) {
    Value weapons = enemy_ ? enemy_->record().get("weapons") : Value();
    if (!weapons.isTable()) return;
    weapons.asTable()->forEach([start](const Value&, const Value& v) {
        auto weapon = v.as<Weapon>();
        if (!weapon) return;
        if (start) weapon->gameObject_start();
        else weapon->gameObject_stop();
    });
}

// Called by leave and again by onStop, so a second call finds no joint and returns. The world is
// asked to remove the joint only if it has not been removed already; the record's entry is cleared
// with it.
void EnemyController::removeTouchJoint() {
    if (!joint_) return;
    if (!joint_->removed()) nk::rt().service<physics::World>().removeJoint(*joint_);
    joint_.reset();
    if (enemy_) enemy_->record().set("joint", Value());
}

void EnemyController::onStop() {
    if (enemy_) enemy_->invulnerable = false;
    if (answering_) --nk::rt().service<StartedControllers>().count;
    answering_ = false;
    startWeapons(false);
    removeTouchJoint();
}

// Drops the pick-up, if one was drawn, at the enemy's centre, then throws either coins or one gem
// so that they cross the player's column. A layer that has gone is tolerated: the items start
// without being inserted.
void EnemyController::throwDrops(Vehicle& enemy) {
    const auto& s = NKScreenDimensions::screen();
    Value c = enemy.config()->get("centerOffsets");
    double cx = c["x"].asNumber(0), cy = c["y"].asNumber(0);
    double ex = enemy.x(), ey = enemy.y();
    auto items = itemLayer_.lock();
    // The run's pools when the enemy is the waves manager's; a controller made alone builds its drops.
    WavesManager* manager = wavesManager_.get();
    RunPools* pools = manager ? &manager->pools() : nullptr;

    if (willDropItem_) {
        auto n = static_cast<long long>(PickupConfigs::list()->length());
        // The index counts from 1 and means the same entry for the pool and for the catalogue.
        auto index = static_cast<std::size_t>(nk::rt().random(1, n));
        auto pickup = pools ? pools->drop(index)
                            : Pickup::create(PickupConfigs::list()->get(static_cast<double>(index)));
        pickup->setPosition(ex + cx, ey + cy);
        if (items) items->insert(pickup);
        Value scrollTime = manager && manager->currentWave() ? manager->currentWave()->get("scrollTime") : Value();
        pickup->start({scrollTime});
    }

    const RunTunables& k = runTunables();
    // Drawn once per death: a gem replaces the coins altogether.
    bool gem = uniform() < k.gemSpawnChance;
    Value count = enemy.config()->get("coinsOnDeath");
    // A missing count means one throw. Fractions are cut, so 2.9 throws twice; a number that does
    // not convert gives 0, and then no gem is thrown either.
    long long throws = count.isNumber() ? nk::toInteger<long long>(count.asNumber(), nk::Fraction::Truncate).value_or(0) : 1;
    const double g = Constants::kGravity, velocityFactor = Constants::kPhysicsVelocityFactor;
    double playerX = k.playerStartX;
    for (long long i = 0; i < throws; ++i) {
        double x0 = ex + cx + kThrowSpread * uniform() - kThrowSpread / 2;
        double y0 = ey + cy + kThrowSpread * uniform() - kThrowSpread / 2;
        double distX = playerX - x0;
        // Heights are measured upwards from the start. With y0 = 300 and a screen height of 320
        // the item must be at least 300 - 265.6 = 34.4 higher when it reaches the player's column;
        // a negative value lets it arrive lower than it began.
        double distYMin = y0 - kThrowHeightShare * s.screenHeight;
        double vy = 0, distYMax = 0;
        bool found = false;
        for (int attempt = 0; attempt < kThrowAttempts && !found; ++attempt) {
            vy = (kThrowSpeed + kThrowSpeedSpread * uniform() - kThrowSpeedSpread / 2) / velocityFactor;
            // The top of the flight. A speed whose top stays below distYMin is drawn again, up to
            // kThrowAttempts times, after which this throw is left out.
            distYMax = vy * vy / (2 * g);
            found = distYMin <= distYMax;
        }
        if (!found) continue;
        double distY = distYMin + uniform() * (distYMax - distYMin);
        // Solves the flight for the later crossing of distY, on the way down. With vy = 20, g = 10
        // and distY = 15, d is 10 and the time is 3 before the time factor. distY does not exceed
        // distYMax, which keeps the root real.
        double d = std::sqrt(vy * vy - 2 * g * distY);
        double flight = Constants::kPhysicsTimeFactor * (vy + d) / g;
        double vx = distX / flight;
        auto thrown = pools ? (gem ? pools->thrownGem() : pools->thrownCoin())
                            : (gem ? Gem::create(true) : Coin::create(true));
        thrown->setPosition(x0, y0);
        if (items) items->insertAt(1, thrown);
        thrown->start();
        thrown->body()->setGravityScale(1);
        // Up is negative on the screen, and the factor undoes the division made when vy was drawn.
        thrown->body()->setLinearVelocity(vx, -vy * velocityFactor);
        if (gem) break;
    }
}

// The drops read the enemy's position, so they come before the callbacks. A boss reports twice: as
// an enemy and as a boss.
void EnemyController::onDeath() {
    if (enemy_) throwDrops(*enemy_);
    if (onEnemyKill_) onEnemyKill_();
    if (isBoss_ && onBossKill_) onBossKill_();
}

Value EnemyController::moduleValue() {
    return Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        Value p = nk::arg(args, 0);
        // A value that is not a function becomes an empty std::function, which onDeath tests
        // before calling.
        auto callback = [](const Value& f) -> std::function<void()> {
            if (!f.isFunction()) return {};
            return [fn = f.asFunction()] { fn->fn({}); };
        };
        auto group = [](const Value& v) { return std::dynamic_pointer_cast<nk::Group>(v.as<nk::DisplayObject>()); };
        auto vehicle = [](const Value& v) { return std::dynamic_pointer_cast<Vehicle>(v.as<nk::DisplayObject>()); };
        Params params;
        params.enemy = vehicle(p["enemy"]);
        params.despawner = p["despawner"].as<Despawner>();
        params.itemLayer = group(p["itemLayer"]);
        params.willDropItem = p["willDropItem"].truthy();
        params.wavesManager = p["wavesManager"].as<WavesManager>();
        params.scrollingBackground = p["scrollingBackground"].as<ScrollingBackground>();
        params.isBoss = p["isBoss"].truthy();
        params.onEnemyKill = callback(p["callbacks"]["onEnemyKill"]);
        params.onBossKill = callback(p["callbacks"]["onBossKill"]);
        return Value(create(std::move(params)));
    }, "new")}}));
}

}  // namespace ContentGame
