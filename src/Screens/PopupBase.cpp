#include "Screens/PopupBase.hpp"

#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace PopupBase {

using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;
using NKContentStack::kTouchLockMargin;

std::shared_ptr<Popup> Popup::create() {
    auto popup = std::make_shared<Popup>();
    popup->buildBase();
    return popup;
}

void Popup::buildBase(NKGameObject::Notifications notifications) {
    const auto& screen = NKScreenDimensions::screen();
    setPosition(screen.centerX, screen.centerY);
    // The catcher covers the screen in the popup's own coordinates, whose origin is the centre.
    auto catcher = NKTouchLocker::newGlobalLocker(kTouchLockMargin);
    catcher->setPosition(catcher->x() - screen.centerX, catcher->y() - screen.centerY);
    insert(catcher);
    swallowBackKey_ = nk::makeFunction1([](const nk::Values&) { return nk::Value(true); }, "popupClosing");
    installLifecycle(std::move(notifications));
}

void Popup::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    closing_ = false;
    std::weak_ptr<ContentStack> weakStack = stack;
    if (stack) NKTouchLocker::lockGlobalTouch(*stack, kTouchLockMargin);
    setScale(0.001, 0.001);
    setAlpha(0);
    nk::TransitionParams fadeIn;
    fadeIn.set("alpha", 1);
    fadeIn.time = kOpenTime;
    gameObject().transitionTo(self(), std::move(fadeIn));
    auto unlock = [weakStack] {
        if (auto s = weakStack.lock()) NKTouchLocker::unlockTouch(*s);
    };
    nk::TransitionParams grow;
    grow.set("xScale", 1).set("yScale", 1);
    grow.time = kOpenTime;
    grow.delay = kOpenScaleDelay;
    grow.transition = nk::easing::outBack;
    grow.onComplete = unlock;
    grow.onCancel = unlock;
    gameObject().transitionTo(self(), std::move(grow));
    opened();
}

void Popup::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    closed(rest);
    Content::onStop(stack, rest);
    stack_.reset();
}

void Popup::finish(std::function<void()> callback, nk::Values popArgs) {
    if (closing_ || !stack_) return;
    closing_ = true;
    std::weak_ptr<ContentStack> weakStack = stack_;
    NKTouchLocker::lockGlobalTouch(*stack_, kTouchLockMargin);
    NKBackKeyListeners::insertBackKeyListener(swallowBackKey_);
    nk::FunctionPtr swallow = swallowBackKey_;
    nk::TransitionParams fadeOut;
    fadeOut.set("alpha", 0);
    fadeOut.time = kCloseTime;
    fadeOut.transition = nk::easing::inBack;
    fadeOut.onComplete = [weakStack, swallow, callback = std::move(callback), popArgs = std::move(popArgs)] {
        auto s = weakStack.lock();
        if (s) {
            NKTouchLocker::unlockTouch(*s);
            s->popContent(popArgs);
        }
        NKBackKeyListeners::removeBackKeyListener(swallow);
        if (callback) callback();
    };
    gameObject().transitionTo(self(), std::move(fadeOut));
    nk::TransitionParams shrink;
    shrink.set("xScale", 0.0001).set("yScale", 0.0001);
    shrink.time = kCloseTime;
    shrink.transition = nk::easing::inBack;
    gameObject().transitionTo(self(), std::move(shrink));
}

nk::FunctionPtr notifyHook(const char* signal, nk::Values args) {
    std::string name = signal;
    return nk::makeFunction([name, args](const nk::Values&) {
        NKNotification::defaultCenter().notify(nk::Value(nk::Table::list({name})), args);
        return nk::Values{};
    }, name + "Hook");
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values&) -> nk::DisplayObjectPtr {
        return Popup::create();
    });
}

}  // namespace PopupBase
