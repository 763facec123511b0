/*
 * Carries a popup from its opening on a content stack to its removal. onStart keeps the stack,
 * locks its touch and runs a fade and a grow; finish() locks it again, and the end of the closing
 * fade pops the popup. `stack_` and `closing_` guard this, so that finish() acts only on a started
 * popup and only once per start. Derived popups join in through opened() and closed().
 */
#include "Screens/PopupBase.hpp"

#include "Screens/ScreenParts.hpp"
#include "engine/core/Scope.hpp"
#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace PopupBase {

using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;
using NKContentStack::kTouchLockMargin;

namespace {

nk::TablePtr recordOr(const nk::Value& v) { return v.isTable() ? v.asTable() : nk::Table::make(); }

// The lifecycle call's arguments as a content receives them: the stack, then the rest.
nk::Values lifecycleArgs(const ContentStackPtr& stack, const nk::Values& rest) {
    // A missing stack is passed as nil, so the remaining arguments keep their positions.
    nk::Values out{stack ? nk::Value(stack) : nk::Value()};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

}  // namespace

// A null hook still takes the first place when there are extras, because a backdrop looks there
// for a function to run: no hook with the extra 5 gives {nil, 5}, not {5}.
nk::Values PopArgs::values() const {
    if (!hook && extra.empty()) return {};
    nk::Values out{hook ? nk::Value(hook) : nk::Value()};
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

std::shared_ptr<Popup> Popup::create(const nk::Value& config) {
    auto popup = std::make_shared<Popup>();
    popup->buildBase(config);
    return popup;
}

void Popup::buildBase(const nk::Value& config) {
    config_ = config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make();
    callbacks_ = recordOr(config_->get("gameObjectCallbacks"));
    nk::Value broadcasts = config_->get("gameObjectNotifications");
    NKGameObject::Notifications notifications = ScreenParts::notificationsOf(broadcasts);
    const auto& screen = NKScreenDimensions::screen();
    setPosition(screen.centerX, screen.centerY);
    // The catcher covers the screen in the popup's own coordinates, whose origin is the centre.
    auto catcher = NKTouchLocker::newGlobalLocker(kTouchLockMargin);
    // Subtracting the centre turns screen coordinates into the popup's own: with the centre at
    // (240, 160), a catcher at (240, 160) moves to (0, 0).
    catcher->setPosition(catcher->x() - screen.centerX, catcher->y() - screen.centerY);
    insert(catcher);
    // One function object is kept for the popup's life, because finish() registers it and the
    // closing fade must remove that same one. Its true result marks the back key as handled.
    swallowBackKey_ = nk::makeFunction1([](const nk::Values&) { return nk::Value(true); }, "popupClosing");
    installLifecycle(std::move(notifications));
}

void Popup::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    // Clearing the flag here lets the same popup be closed again after a new start.
    closing_ = false;
    if (stack) NKTouchLocker::lockGlobalTouch(*stack, kTouchLockMargin);
    setScale(0.001, 0.001);
    setAlpha(0);
    nk::TransitionParams fadeIn;
    fadeIn.set("alpha", 1);
    fadeIn.time = kOpenTime;
    gameObject().transitionTo(self(), std::move(fadeIn));
    // Cancelled by the popup's stop, after the stack was let go: the stack is not the popup's.
    std::function<void()> unlock = [] {};
    if (stack) unlock = nk::whileAlive(stack, [](ContentStack& s) { NKTouchLocker::unlockTouch(s); });
    nk::TransitionParams grow;
    grow.set("xScale", 1).set("yScale", 1);
    grow.time = kOpenTime;
    grow.delay = kOpenScaleDelay;
    grow.transition = nk::easing::outBack;
    // The grow ends at 50 + 350 = 400, after the fade's 350, so it is the one to release the
    // touch. Releasing on cancel as well keeps a popup stopped in mid-opening from leaving the
    // stack locked.
    grow.onComplete = unlock;
    grow.onCancel = unlock;
    gameObject().transitionTo(self(), std::move(grow));
    callConfigured("onStart", lifecycleArgs(stack, rest));
    opened();
}

// Mirrors onStart in reverse: the derived popup first, then the configured callback, then the
// base. `stack_` is let go last, so closed() can still use stack().
void Popup::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    closed(rest);
    callConfigured("onStop", lifecycleArgs(stack, rest));
    Content::onStop(stack, rest);
    stack_.reset();
}

void Popup::onPause(const nk::Values& args) { callConfigured("onPause", args); }
void Popup::onResume(const nk::Values& args) { callConfigured("onResume", args); }

void Popup::callConfigured(const char* name, const nk::Values& args) {
    nk::Value callback = callbacks_ ? callbacks_->get(name) : nk::Value();
    if (!callback.isFunction()) return;
    // The popup goes in front of the arguments, so a configured onStart receives the popup, the
    // stack and then the rest.
    nk::Values withPopup{nk::Value(self())};
    withPopup.insert(withPopup.end(), args.begin(), args.end());
    callback.call(withPopup);
}

void Popup::finish(std::function<void()> callback, PopArgs popArgs) {
    // A refused call also drops its `callback` and `popArgs`; neither is kept for later.
    if (closing_ || !stack_) return;
    closing_ = true;
    NKTouchLocker::lockGlobalTouch(*stack_, kTouchLockMargin);
    NKBackKeyListeners::insertBackKeyListener(gameObject().scope(), swallowBackKey_);
    nk::TransitionParams fadeOut;
    fadeOut.set("alpha", 0);
    fadeOut.time = kCloseTime;
    fadeOut.transition = nk::easing::inBack;
    // A transition of the popup's own: it ends with the popup, so it calls the popup plainly.
    fadeOut.onComplete = [this, callback = std::move(callback), popArgs = popArgs.values()] {
        auto keep = self();  // the pop lets go of the popup; the close still has its last steps
        // The local copy keeps the stack usable through the pop, since onStop resets `stack_`.
        if (ContentStackPtr s = stack_) {
            NKTouchLocker::unlockTouch(*s);
            s->popContent(popArgs);
        }
        // Removed only after the pop, so the back key stays swallowed for the whole close.
        // `callback` comes last and finds the popup already popped.
        NKBackKeyListeners::removeBackKeyListener(swallowBackKey_);
        if (callback) callback();
    };
    gameObject().transitionTo(self(), std::move(fadeOut));
    nk::TransitionParams shrink;
    shrink.set("xScale", 0.0001).set("yScale", 0.0001);
    shrink.time = kCloseTime;
    shrink.transition = nk::easing::inBack;
    // The shrink takes as long as the fade and has no completion of its own; the closing steps
    // hang on the fade alone.
    gameObject().transitionTo(self(), std::move(shrink));
}

nk::FunctionPtr notifyHook(const char* signal, nk::Values args) {
    std::string name = signal;
    // The name and arguments are captured by value, and whatever the hook is called with is
    // ignored.
    return nk::makeFunction([name, args](const nk::Values&) {
        NKNotification::defaultCenter().notify(nk::Value(nk::Table::list({name})), args);
        return nk::Values{};
    }, name + "Hook");
}

nk::Value moduleValue() {
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Popup::create(nk::arg(args, 0));
    });
}

}  // namespace PopupBase
