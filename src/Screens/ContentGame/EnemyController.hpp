#pragma once
// EnemyController (module "Screens.ContentGame.EnemyController"): drives one
// enemy vehicle from its spawn to its end. It brings the enemy in from the
// right edge on a touch joint (towers on a scrolling path), starts its weapons
// after a delay, keeps it invulnerable for a moment, sends ordinary enemies off
// to the left again, circles the bosses around their post, throws the enemy's
// coins or gem and drops its pick-up when it is destroyed, and answers the
// roll call {"kIngame", "kEnemyPing"} with itself from start to stop.
//
// The vehicle owns its controller (its field `controller`); the controller
// holds the vehicle plainly and the run's objects by handle.
#include <functional>
#include <memory>

#include "engine/core/Handle.hpp"
#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/physics/Joint.hpp"
#include "Screens/ContentGame/RunObject.hpp"

namespace ContentGame {

class Despawner;
class ScrollingBackground;
class Vehicle;
class WavesManager;

class EnemyController : public RunObject {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.EnemyController";
    // The joint's defaults where the entry gives none.
    static constexpr double kMaxForce = 100, kFrequency = 5, kDampingRatio = 3;
    static constexpr double kLeaveAfter = 1500, kLeavePeriod = 50, kRetargetPeriod = 50;
    static constexpr double kStillTime = 999999;  // ms of a tower's path at speed 0
    static constexpr int kThrowAttempts = 11;
    static constexpr double kThrowSpread = 50;

    struct Params {
        std::shared_ptr<Vehicle> enemy;  // started, with its `weapons`
        std::shared_ptr<Despawner> despawner;
        nk::GroupPtr itemLayer;
        bool willDropItem = false;
        std::shared_ptr<WavesManager> wavesManager;
        std::shared_ptr<ScrollingBackground> scrollingBackground;
        bool isBoss = false;
        std::function<void()> onEnemyKill, onBossKill;
    };

    // Not started. Makes it the enemy's `controller` and hooks it to the
    // vehicle's stop and death.
    static std::shared_ptr<EnemyController> create(Params params);
    static nk::Value moduleValue();
    std::string typeName() const override { return "EnemyController"; }
    ~EnemyController() override;

    // Throws the drops and counts the kill (the vehicle's `die`, before it stops).
    void onDeath();
    void setSpeed(double speed);
    nk::Value enemyPingListener() { return nk::Value(shared_from_this()); }
    void removeTouchJoint();
    // How many controllers of the runtime are between their start and their
    // stop: those that answer the roll call, counted without asking.
    static std::size_t startedCount();

    std::shared_ptr<Vehicle> enemy() const;
    const std::shared_ptr<nk::physics::TouchJoint>& joint() const { return joint_; }
    bool willDropItem() const { return willDropItem_; }
    // A reused enemy's draw of its drop, before its start.
    void setWillDropItem(bool willDrop) { willDropItem_ = willDrop; }
    bool isBoss() const { return isBoss_; }

    // An offset (dx, dy) from the wall clock: a point on an ellipse of the
    // radii around (offX, offY), once round every `duration` ms.
    static std::function<nk::Point()> makeOrbit(double offX, double offY, double radiusX, double radiusY,
                                                double duration, bool clockwise, double phase);

private:
    EnemyController() = default;
    void onStart(const nk::Values&) override;
    void onStop() override;
    void enter(Vehicle& enemy);
    void makeJoint(Vehicle& enemy, double targetX, double targetY, double maxForce, double dampingRatio);
    void leave(double force);
    void orbit(std::function<nk::Point()> offset, nk::Point post);
    void throwDrops(Vehicle& enemy);
    void startWeapons(bool start);

    Vehicle* enemy_ = nullptr;  // the vehicle that owns this controller (its record's `controller`)
    // By handle: the run's shared objects are the game's, not the enemy's; the
    // manager holds the pools that hold parked enemies, and a controller made
    // through the module's `new` is tied to no owner of theirs.
    nk::Handle<Despawner> despawner_;
    nk::Handle<WavesManager> wavesManager_;
    nk::Handle<ScrollingBackground> background_;
    // Weak: the game's layer, a display group, which a controller made through
    // the module's `new` may outlive.
    std::weak_ptr<nk::Group> itemLayer_;
    bool willDropItem_ = false, isBoss_ = false;
    bool answering_ = false;  // registered for the roll call and counted
    std::function<void()> onEnemyKill_, onBossKill_;
    nk::TablePtr listener_;
    std::function<void(double)> onSetSpeed_;
    std::shared_ptr<nk::physics::TouchJoint> joint_;
};

}  // namespace ContentGame
