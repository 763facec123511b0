#pragma once
// Vehicle (module "Screens.ContentGame.Vehicle"): the body of everything that
// fights in a run, the player's helicopter and every enemy. It owns its body
// (one common mass whatever its size), its looping sprites, hit points and
// obstacle points, its reaction to bullets, columns and other vehicles, an
// enemy's life bar and the player's magnet, and announces every change of hit
// points and its destruction. Controllers move it; it never moves itself.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "Screens/ContentGame/ContactMemory.hpp"
#include "Screens/ContentGame/RunDefs.hpp"
#include "Screens/ContentGame/RunGroup.hpp"
#include "Screens/ContentGame/RunPool.hpp"
#include "engine/core/Handle.hpp"
#include "engine/display/Sprite.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/BodyPart.hpp"
#include "engine/physics/Joint.hpp"

namespace NKLifeBar {
class LifeBar;
}
namespace NKParticleLoader {
class Emitter;
}

namespace ContentGame {

class Vehicle : public RunGroup, public Pooled<Vehicle> {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.Vehicle";
    // What touching a vehicle whose configuration names no `collisionDamage` costs: every hit point.
    static constexpr double kLethalCollisionDamage = 999999999999;
    // `gameLayers` maps layer names to groups (only vehicles drawn in layers need it).
    static std::shared_ptr<Vehicle> create(const VehicleDef& def, const nk::TablePtr& gameLayers = nullptr);
    // From a configuration record (VehicleDef::read), whose fields the face keeps.
    static std::shared_ptr<Vehicle> create(const nk::Value& config, const nk::TablePtr& gameLayers = nullptr);
    static nk::Value moduleValue();
    // True for a vehicle drawn in game layers of its own (never pooled).
    static bool drawnInLayers(const VehicleDef& def);

    void modifyNormalHp(double diff);
    void modifyObstacleHp(double diff);
    void die();
    // Stops the vehicle and takes it off the display; a pooled one without
    // layer groups is reset to its first state and parked instead.
    void stopAndRemove() override;
    void setInitialHp();
    void updateMagnet(double radius);
    void deactivateMagnet();
    // Flashes the vehicle's images from `fromColor` back to white over 500 ms
    // (in-quad), as a colour transition of each image made now would; the
    // newest flash wins. Driven by one endless transition of the vehicle's own
    // clock, so a flash builds nothing.
    void tint(const std::vector<double>& fromColor);
    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

    // The record face of the definition (the record's `config`).
    const nk::TablePtr& config() const { return config_; }
    const VehicleDef& def() const { return def_; }
    const std::string& assets() const { return def_.assets; }
    double normalHp() const { return normalHp_; }
    double obstacleHp() const { return obstacleHp_; }
    bool invulnerable = false;
    // Hooks of what drives and arms the vehicle (controllers, drones, weapons).
    std::function<void()> controllerStop, controllerOnDeath;
    std::vector<std::function<void()>> sideVehicleStops;
    std::function<void(bool silenced)> specialWeaponSilence;

    const std::shared_ptr<nk::physics::Body>& body() const { return body_; }
    const std::vector<std::shared_ptr<nk::Sprite>>& sprites() const { return sprites_; }
    const std::vector<nk::GroupPtr>& layers() const { return layers_; }
    const nk::GroupPtr& weaponLayer() const { return weaponLayer_; }
    const std::shared_ptr<NKLifeBar::LifeBar>& lifeBar() const { return lifeBar_; }
    // The magnet's particle emitter, beside the vehicle in its group, with a body only while active.
    const std::shared_ptr<NKParticleLoader::Emitter>& magnet() const { return magnet_; }
    static constexpr const char* kMagnetFile = "magnet.json";
    static constexpr const char* kMagnetTexture = "effect_magnet.png";
    std::optional<double> activeMagnet() const { return activeMagnet_; }
    // The vehicle whose magnet `magnet` is; null for anything else and once the vehicle is gone.
    static Vehicle* ofMagnet(const nk::DisplayObject& magnet);
    // What others that do not own the vehicle hold of it: null once it is
    // gone or back in its pool (a parked enemy taken again is a new vehicle).
    nk::Handle<Vehicle> handle() const { return handle_.handle(); }
    ~Vehicle() override;
    const std::shared_ptr<nk::physics::PivotJoint>& magnetJoint() const { return magnetJoint_; }
    // Piston joints holding each layer group (two per group) while started.
    const std::vector<std::shared_ptr<nk::physics::PistonJoint>>& layerJoints() const { return layerJoints_; }

private:
    void build(const nk::TablePtr& gameLayers);
    void resetToBuilt();
    void buildBody();
    void buildMagnet();
    void buildLifeBar();
    void onStart() override;
    void onStop() override;
    void onPause() override;
    void onResume() override;
    void onContact(const nk::physics::CollisionEvent& event);
    void effect(const char* name, double scale);
    std::shared_ptr<nk::Sprite> loopSprite(const std::shared_ptr<nk::ImageSheet>& sheet, const nk::Value& info,
                                           const nk::Value& frames, double time);

    static constexpr std::size_t kContactRoom = 32;  // bullets and columns met in one life, mostly
    VehicleDef def_;
    nk::TablePtr config_;
    double normalHp_ = 0, obstacleHp_ = 0;
    std::vector<std::shared_ptr<nk::Sprite>> sprites_;
    std::vector<std::shared_ptr<nk::Image>> tinted_;
    struct Tint {
        double from[4] = {1, 1, 1, 1};
        double requestedAt = 0, start = 0;
        bool pending = false, running = false;
    } tint_;
    double tintClock_ = 0;
    nk::Values effectArgs_;
    bool tintClockRunning_ = false;
    void stepTint(double clock);
    std::vector<nk::GroupPtr> layers_;
    std::vector<std::shared_ptr<nk::physics::PistonJoint>> layerJoints_;
    nk::GroupPtr weaponLayer_;
    std::shared_ptr<NKLifeBar::LifeBar> lifeBar_;
    std::shared_ptr<nk::physics::Body> body_;
    nk::ListenerId contactListener_ = 0;
    ContactMemory collisionsTracker_{kContactRoom};
    std::shared_ptr<NKParticleLoader::Emitter> magnet_;
    std::optional<double> activeMagnet_;
    std::shared_ptr<nk::physics::PivotJoint> magnetJoint_;
    std::vector<nk::physics::BodyPart> magnetPart_;  // the magnet body's one part, its radius set at each pick-up
    nk::HandleSlot<Vehicle> handle_;
};

}  // namespace ContentGame
