#pragma once
// Bullet (module "Screens.ContentGame.Bullet"): one projectile of a run, a
// small sensor circle that a weapon places, arms with a damage value and
// launches. The vehicle it touches reads `damage` from its record; the bullet
// plays the hit sound, shows the hit effect and goes, unless it penetrates.
//
// A weapon keeps the bullets it fired in a pool: a bullet that goes is hidden
// and parked there, its body inactive, and the weapon hands it out again
// instead of building a new one. Every start numbers the flight in the
// record's `flight`, so a vehicle that remembers the bodies it met takes a
// reused bullet for the new bullet it is. A bullet without a pool is removed.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Screens/ContentGame/ContactMemory.hpp"
#include "Screens/ContentGame/RunDefs.hpp"
#include "Screens/ContentGame/RunGroup.hpp"
#include "engine/display/Image.hpp"
#include "engine/physics/Body.hpp"

namespace ContentGame {

class Bullet;

// Parked bullets of one configuration, handed out first to last.
class BulletPool {
public:
    BulletPool() { parked_.reserve(kRoom); }
    BulletPool(const BulletPool&) = delete;
    BulletPool& operator=(const BulletPool&) = delete;
    // The parked bullets leave the display with their pool.
    ~BulletPool();
    // A parked bullet ready to be placed and started again; null when none is left.
    std::shared_ptr<Bullet> take();
    void park(std::shared_ptr<Bullet> bullet);
    std::size_t size() const { return parked_.size(); }

private:
    std::vector<std::shared_ptr<Bullet>> parked_;
    static constexpr std::size_t kRoom = 32;  // bullets of a gun in flight at once, mostly
};

class Bullet : public RunGroup {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Bullet";
    static constexpr double kDensity = 1e-09;
    static constexpr double kDefaultSpinTime = 400;  // ms of one turn of `rotate`
    static constexpr double kHitOffset = 2;          // points ahead of the bullet where its hit shows

    // With a pool, the bullet parks there when it goes. Its record's `config`
    // is the definition's face, shared with the other bullets of the definition.
    static std::shared_ptr<Bullet> create(const BulletDef& def, const std::shared_ptr<BulletPool>& pool = nullptr);
    // From a configuration record, copied and checked (BulletDef::read; nil or not a record: an empty one).
    static std::shared_ptr<Bullet> create(const nk::Value& config, const std::shared_ptr<BulletPool>& pool = nullptr);
    static nk::Value moduleValue();

    // Arms the bullet with `damage` and makes its body active.
    void gameObject_start(double damage);
    // Spins the image a full turn every `time` ms (400 when not given), without end.
    void rotate(std::optional<double> time = std::nullopt);
    // Stops the bullet and takes it off the display: back to its pool, or removed.
    void stopAndRemove() override;

    const nk::TablePtr& config() const { return config_; }
    // The definition's asset id.
    const std::string& assets() const { return assets_; }
    // The damage while started.
    std::optional<double> damage();
    bool penetrates() const { return penetrates_; }
    std::uint16_t categoryBits() const { return category_; }
    std::uint16_t maskBits() const { return mask_; }
    const std::shared_ptr<nk::Image>& image() const { return image_; }
    const std::shared_ptr<nk::physics::Body>& body() const { return body_; }

private:
    void build();
    void onStart() override;
    void onStop() override;
    void onContact(const nk::physics::CollisionEvent& event);
    void buildBody();
    void makeReady();  // a parked bullet back in its first state

    nk::TablePtr config_;
    std::string assets_;
    std::uint16_t category_ = 0, mask_ = 0;
    bool penetrates_ = false;
    double radius_ = 0;
    double armedDamage_ = 0;
    double flights_ = 0;
    std::shared_ptr<nk::Image> image_;
    nk::Value hitEffect_;  // the HUD effect of a hit, from the constants of its asset
    nk::Values hitArgs_;   // the hit's signal arguments, whose room is kept (NKArgumentRoom)
    std::shared_ptr<nk::physics::Body> body_;
    nk::ListenerId contactListener_ = 0;
    // The bodies met since the start (a bullet meets few; the room stays for its next flight).
    ContactMemory collisionsTracker_{4};
    // Weak: a bullet in flight may outlive its weapon, and with it the pool.
    std::weak_ptr<BulletPool> pool_;
    bool parked_ = false;
    friend class BulletPool;
};

}  // namespace ContentGame
