#pragma once
// PlayerIdleController (module "Screens.ContentGame.PlayerIdleController"):
// the player's helicopter hovering in place before the first touch. Its start
// puts the helicopter at its flying x and the screen's centre line, starts
// the engine sound and bobs the helicopter 15 points up and down on an
// endless 8 s curve; its stop ends the hover and leaves the engine playing.
#include <memory>

#include "Screens/ContentGame/RunObject.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "engine/transitions/Transitions.hpp"

namespace ContentGame {

class PlayerIdleController : public RunObject {
public:
    static constexpr const char* kModulePath = "Screens.ContentGame.PlayerIdleController";
    static constexpr const char* kHoverTag = "playerIdleAnimation";
    static constexpr double kHoverTime = 8000;    // ms of one cycle
    static constexpr double kHoverAmplitude = 15;  // points above and below the centre line

    static std::shared_ptr<PlayerIdleController> create(const std::shared_ptr<Vehicle>& player,
                                                        const nk::TablePtr& currentInput);
    static nk::Value moduleValue();
    // The hover's curve for a transition that starts at b with the change c:
    // the sine in-out run there and back from b - c/2 to b + c/2, a quarter
    // cycle ahead, so it passes b at 0, d/2 and d and reaches b + c/2 at d/4.
    static nk::EasingFunction hoverEasing();

    std::shared_ptr<Vehicle> player() const;
    const nk::TablePtr& currentInput() const { return currentInput_; }

private:
    void onStart(const nk::Values&) override;

    // By handle: a controller is its vehicle's only once set as its `controller`.
    nk::Handle<Vehicle> player_;
    nk::TablePtr currentInput_;
};

}  // namespace ContentGame
