/*
 * Makes a hidden black rectangle the size of the screen and shows it when a content stack starts
 * it. onStart fades it in and registers it with the stack to be popped along; onStop releases the
 * stack and then runs the hook that came with the pop.
 */
#include "Screens/PopupBottom/PopupBottom.hpp"

#include "engine/display/Shapes.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace PopupBottom {

using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

std::shared_ptr<Backdrop> Backdrop::create() {
    auto b = std::make_shared<Backdrop>();
    const auto& screen = NKScreenDimensions::screen();
    auto dim = nk::Rect::create(screen.screenWidth, screen.screenHeight);
    // The dimming sits in the fill, while the fade moves the backdrop's own alpha from 0 to 1, so
    // the settled result is 0.5.
    dim->setFillColor(nk::Color{0, 0, 0, kDimAlpha});
    dim->setPosition(screen.centerX, screen.centerY);
    b->insert(dim);
    b->setVisible(false);
    b->setAlpha(0);
    b->installLifecycle();
    return b;
}

void Backdrop::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    setVisible(true);
    nk::TransitionParams show;
    show.set("alpha", 1);
    show.time = kFadeTime;
    show.transition = nk::easing::outBack;
    gameObject().transitionTo(self(), std::move(show));
    if (stack) stack->setWillPopContent(self());
}

void Backdrop::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    stack_.reset();
    Content::onStop(stack, rest);
    const nk::Value& hook = nk::arg(rest, 0);
    // Called as the last step, so the hook runs once the backdrop's own stop is complete.
    if (hook.isFunction()) hook.call();
}

nk::Value moduleValue() {
    return NKContentStack::contentModule(
        [](ContentStack&, const nk::Values&) -> nk::DisplayObjectPtr { return Backdrop::create(); });
}

}  // namespace PopupBottom
