#pragma once
// Weapon (module "Screens.ContentGame.Weapon"): fires bullets from a vehicle
// or a drone on a repeating timer, in one of the eighteen shoot patterns
// (ShootPatterns) chosen by its asset id. It is a run object, not a display
// object and not a child of its vehicle: whoever owns it starts and stops it.
// It is built from a WeaponDef, whose face is its `config`. Its bullets come
// from its own pool, so steady firing reuses them; a weapon put away with
// `stow` keeps its pool and images for its next `unstow`.
#include <memory>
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
    static constexpr double kDefaultLifeTime = WeaponDef::kDefaultLifeTime;  // time factor of flame bullets
    static constexpr double kSpinTime = 1000;         // ms of one turn of a spinning bullet

    std::string typeName() const override { return "Weapon"; }

    // `vehicle` is what fires: a display object whose record holds `config`
    // with `weaponOffsets` (a Vehicle, or a drone). A silenceable weapon is
    // built silent. `target`, when given, is what aimed bullets fly at.
    // `bullets`, when given, is a pool the weapon shares with others of its
    // definition (the enemies of one kind); else it has its own.
    static std::shared_ptr<Weapon> create(const nk::GroupPtr& bulletLayer, const nk::DisplayObjectPtr& vehicle,
                                          const WeaponDef& def, bool silenceable = false,
                                          const nk::DisplayObjectPtr& target = nullptr,
                                          std::shared_ptr<BulletPool> bullets = nullptr);
    // From a configuration record, copied and checked (WeaponDef::read; nil or not a record: an empty one).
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
    // Takes the weapon's images off the display for good.
    void removeItself();
    // Silences and stops the weapon and takes its images off its vehicle,
    // keeping them and its bullets for `unstow`.
    void stow();
    // Puts the images of a stowed weapon back on its vehicle (on top, as a new weapon's); start it then.
    void unstow();

    const WeaponDef& def() const { return def_; }
    const nk::TablePtr& config() const { return def_.face; }
    const nk::TablePtr& bulletConfig() const { return def_.bullet.face; }
    bool active() const { return active_; }
    bool silenceable() const { return silenceable_; }
    bool silent() const { return silent_; }
    // False when the configuration names no usable pattern or the vehicle has no muzzle (a warning said so).
    bool canFire() const { return pattern_ != nullptr; }
    const std::vector<std::shared_ptr<nk::Image>>& images() const { return images_; }
    nk::DisplayObjectPtr target() const { return target_.lock(); }
    void setTarget(const nk::DisplayObjectPtr& target) { target_ = target; }
    nk::DisplayObjectPtr vehicle() const { return vehicle_.lock(); }
    // The bullets parked for reuse (shared when the weapon was given a pool).
    const std::shared_ptr<BulletPool>& pool() const { return pool_; }

private:
    void check();
    void buildImages();
    // Where the weapon's images go: its vehicle's weapon layer (null for a drone, or once the vehicle went).
    nk::GroupPtr vehicleWeaponLayer() const;
    void onStart(const nk::Values&) override;
    void onStop() override;
    void fireVolley(std::size_t volley);
    void scheduleVolley(std::size_t volley);

    WeaponDef def_;
    const ShootPattern* pattern_ = nullptr;
    // Weak: the vehicle holds the weapon (a cycle if strong), the layer and the
    // target are other owners' and may go first.
    std::weak_ptr<nk::Group> bulletLayer_;
    std::weak_ptr<nk::DisplayObject> vehicle_, target_;
    nk::Point muzzle_;  // the vehicle's weapon offsets plus the pattern's bullet offsets
    bool active_ = false, silenceable_ = false, silent_ = false;
    std::vector<std::shared_ptr<nk::Image>> images_;
    // Holds the images of a stowed weapon off the display (made at the first stow).
    nk::GroupPtr stowed_;
    std::shared_ptr<BulletPool> pool_;
};

}  // namespace ContentGame
