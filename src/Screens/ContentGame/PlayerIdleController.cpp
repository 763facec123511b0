/*
 * Holds the helicopter on the centre line by one endless transition, without touching its physics
 * body. The start places the vehicle first, because the transition is relative and takes the y it
 * finds as its middle; the easing then turns that one-way change into a swing around it.
 */
#include "Screens/ContentGame/PlayerIdleController.hpp"

#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "engine/core/SharedFrom.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKEasing.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ContentGame {

std::shared_ptr<PlayerIdleController> PlayerIdleController::create(const std::shared_ptr<Vehicle>& player,
                                                                    const nk::TablePtr& currentInput) {
    auto c = std::make_shared<PlayerIdleController>();
    c->player_ = player ? player->handle() : nk::Handle<Vehicle>();
    c->currentInput_ = currentInput;
    c->installGameObject();
    return c;
}

std::shared_ptr<Vehicle> PlayerIdleController::player() const {
    Vehicle* p = player_.get();
    return p ? nk::sharedFrom(*p) : nullptr;
}

nk::EasingFunction PlayerIdleController::hoverEasing() {
    NKEasing::Easing curve = NKEasing::phaseFracEasing(NKEasing::loopEasing(nk::easing::inOutSine), 0.25);
    // Moving the start back by half the change centres the swing. With b = 160 and c = -30 the
    // curve runs between 175 and 145, passing 160 at t = 0, so the helicopter doesn't jump when
    // the hover begins.
    return [curve](double t, double d, double b, double c) { return curve(t, d, b - c / 2, c); };
}

void PlayerIdleController::onStart(const nk::Values&) {
    Vehicle* player = player_.get();
    if (!player) return;
    const auto& s = NKScreenDimensions::screen();
    nk::Value constants = NKRequire::require(ScreenGameConstants::kModulePath);
    player->setPosition(constants["kPlayerStartX"].asNumber(s.centerX), s.centerY);
    PlayerVehicle::playChopperLoop(*player);
    nk::TransitionParams hover;
    // The full swing is twice the amplitude, -30 points; the minus sign makes the first move go
    // upwards.
    hover.set("y", -2 * kHoverAmplitude);
    hover.delta = true;
    hover.time = kHoverTime;
    hover.iterations = -1;
    hover.transition = hoverEasing();
    gameObject().transitionTo(player->self(), std::move(hover), nk::Value(kHoverTag));
}

nk::Value PlayerIdleController::moduleValue() {
    return nk::Value(nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& args) {
        nk::Value input = nk::arg(args, 1);
        return nk::Value(create(nk::arg(args, 0).as<Vehicle>(), input.isTable() ? input.asTable() : nullptr));
    }, "new")}}));
}

}  // namespace ContentGame
