#pragma once
// Weapon (module "Screens.ContentGame.Weapon"): fires bullets from a vehicle
// or a drone on a repeating timer, in one of the eighteen shoot patterns
// (ShootPatterns) chosen by its asset id. It is a run object, not a display
// object and not a child of its vehicle: whoever owns it starts and stops it.
// Its bullets come from its own pool, so steady firing reuses them.
#include <memory>
#include <optional>
#include <vector>

#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/RunObject.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"

namespace ContentGame {

struct ShootPattern;

class Weapon : public RunObject {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Weapon";
    static constexpr const char* kShootTimer = "shoot";
    static constexpr const char* kBurstTimer = "shootEnemyChopperTimer";
    static constexpr const char* kFlameTimer = "flameTimer";
    static constexpr double kDefaultLifeTime = 0.05;  // time factor of flame bullets
    static constexpr double kSpinTime = 1000;         // ms of one turn of a spinning bullet

    std::string typeName() const override { return "Weapon"; }

    // `config` is copied (nil or not a record: an empty one). `vehicle` is what
    // fires: a display object whose record holds `config` with `weaponOffsets`
    // (a Vehicle, or a drone). A silenceable weapon is built silent. `target`,
    // when given, is what aimed bullets fly at.
    static std::shared_ptr<Weapon> create(const nk::GroupPtr& bulletLayer, const nk::DisplayObjectPtr& vehicle,
                                          const nk::Value& config, bool silenceable = false,
                                          const nk::DisplayObjectPtr& target = nullptr);
    static nk::Value moduleValue();

    // Only a silenceable weapon answers these; the timer runs on in both states.
    void silence();
    void unsilence();
    // One shot of the pattern (nothing while inactive or when the weapon cannot fire).
    void shoot();
    // A started bullet: `velocity` in points per second, `angle` in radians, `rotates` for a spinning one.
    std::shared_ptr<Bullet> spawnBullet(double offsetX, double offsetY, double velocity, double angle, bool rotates);
    // Takes the weapon's images off the display.
    void removeItself();

    const nk::TablePtr& config() const { return config_; }
    const nk::TablePtr& bulletConfig() const { return bulletConfig_; }
    bool active() const { return active_; }
    bool silenceable() const { return silenceable_; }
    bool silent() const { return silent_; }
    // False when the configuration names no usable pattern or the vehicle has no muzzle (a warning said so).
    bool canFire() const { return pattern_ != nullptr; }
    const std::vector<std::shared_ptr<nk::Image>>& images() const { return images_; }
    nk::DisplayObjectPtr target() const { return target_.lock(); }
    void setTarget(const nk::DisplayObjectPtr& target) { target_ = target; }
    nk::DisplayObjectPtr vehicle() const { return vehicle_.lock(); }
    // The bullets parked for reuse.
    const std::shared_ptr<BulletPool>& pool() const { return pool_; }

private:
    void check(const nk::Value& config);
    void buildImages();
    void onStart(const nk::Values&) override;
    void onStop() override;
    void fireVolley(std::size_t volley);
    void scheduleVolley(std::size_t volley);

    nk::TablePtr config_, bulletConfig_;
    // Read from bulletConfig_ at the first bullet built (when its checks would have spoken before).
    std::optional<BulletDef> bulletDef_;
    const ShootPattern* pattern_ = nullptr;
    // Weak: the vehicle holds the weapon (a cycle if strong), the layer and the
    // target are other owners' and may go first.
    std::weak_ptr<nk::Group> bulletLayer_;
    std::weak_ptr<nk::DisplayObject> vehicle_, target_;
    nk::Point muzzle_;  // the vehicle's weapon offsets plus the pattern's bullet offsets
    double damage_ = 0, shootDelay_ = 0, lifeTime_ = kDefaultLifeTime;
    bool aimed_ = false, reversed_ = false;
    bool active_ = false, silenceable_ = false, silent_ = false;
    std::vector<std::shared_ptr<nk::Image>> images_;
    std::shared_ptr<BulletPool> pool_ = std::make_shared<BulletPool>();
};

}  // namespace ContentGame
