#pragma once
// SideVehicle (module "Screens.ContentGame.SideVehicle"): the player's drones,
// small animated sprites that bob beside the helicopter on the wall clock,
// follow it with a short lag and each fire a gun of their own.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/display/Sprite.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace ContentGame {

class SideVehicle : public nk::Sprite {
public:
    // Ends its game object, whose callbacks hold the drone plainly.
    ~SideVehicle() override;
    static constexpr const char* kModulePath = "Screens.ContentGame.SideVehicle";
    static constexpr const char* kFollowId = "gotoVehicle";
    static constexpr double kAnimationTime = 100;  // ms of the whole "loop" sequence
    static constexpr double kFollowPeriod = 50;    // ms between two follow steps
    static constexpr double kHoverPeriod = 2000;
    static constexpr double kHoverAmplitude = 10;  // points from top to bottom

    using Sprite::Sprite;
    std::string typeName() const override { return "SideVehicle"; }

    // One drone from a swarm configuration (copied and completed), playing its animation, on the stage.
    static std::shared_ptr<SideVehicle> create(const nk::Value& config);
    // `amount` drones from the side weapon's level information, which receives
    // each drone's slot (`offsetX`, `offsetY`, `phase`) in turn, each with its
    // gun (silenceable, silent, no target, firing into `bulletLayer`); the list holds
    // them weakly (their display group keeps them: the stage, until inserted elsewhere).
    static nk::TablePtr newSwarm(const nk::GroupPtr& bulletLayer, const nk::TablePtr& config);
    static nk::Value moduleValue();

    // Follows `vehicle` from now on.
    void gameObject_start(const std::shared_ptr<Vehicle>& vehicle);
    void gameObject_stop() { gameObject_->gameObject_stop(); }
    bool isAlive() const { return gameObject_->isAlive(); }
    NKGameObject::GameObject& gameObject() { return *gameObject_; }

    // The helicopter's position plus the hover offset; nothing without a helicopter.
    std::optional<nk::Point> getTargetPosition();
    // A straight move to the target position, the longer the further the drone
    // is from the helicopter's y; it replaces the move under way.
    void gotoVehicle();

    // The follow's clock: the run time of the endless transition "gotoVehicle"
    // (paused with the drone), which moves the drone along its current move, so
    // a new move every 50 ms costs no new transition.
    static constexpr const char* kFollowClock = "followClock";
    bool getNumber(std::string_view name, double& out) const override;
    bool setNumber(std::string_view name, double value) override;

    const nk::TablePtr& config() const { return config_; }
    const std::shared_ptr<Vehicle>& vehicle() const { return vehicle_; }
    const std::shared_ptr<Weapon>& weapon() const { return weapon_; }

private:
    void onStart(const nk::Values& args);
    void onStop();
    void followTo(double clock);

    struct Move {
        nk::Point from, to;
        double requestedAt = 0;  // run time of the request
        double start = 0;        // on the follow clock, fixed at its first step
        double time = 0;
        bool pending = false, moving = false;
    };
    Move move_;
    double clock_ = 0;

    nk::TablePtr config_;
    std::shared_ptr<Vehicle> vehicle_;
    std::shared_ptr<Weapon> weapon_;
    // The hover offset from the helicopter at the wall clock's time.
    std::function<nk::Point()> getOffset_;
    NKGameObject::GameObjectPtr gameObject_;
};

}  // namespace ContentGame
