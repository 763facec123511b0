#pragma once
// PopupBase (module "Screens.PopupBase"): what every popup is built on. A
// popup is a content whose origin is the screen centre, whose first child
// swallows every touch that misses its controls, and which opens and closes
// with a scale and fade while the stack's touch is locked. Closing pops the
// popup with the arguments given to `finish`; the dimming backdrop under it
// (PopupBottom) is popped with the same arguments and runs the first of them
// when it is a function: the popup's last-popup hook.
#include <functional>
#include <memory>

#include "nkquarnlibrary/NKContentStack.hpp"

namespace PopupBase {

inline constexpr const char* kModulePath = "Screens.PopupBase";
inline constexpr double kOpenTime = 350, kOpenScaleDelay = 50, kCloseTime = 400;

class Popup : public NKContentStack::Content {
public:
    std::string typeName() const override { return "popup"; }
    // An empty popup (the base module's `new`); popups derive and call buildBase.
    static std::shared_ptr<Popup> create();

    // Closes the popup: shrinks it, pops it with `popArgs` (the hook first),
    // then calls `callback`. A second call while closing does nothing.
    void finish(std::function<void()> callback = {}, nk::Values popArgs = {});
    bool closing() const { return closing_; }
    // The stack from start to stop.
    const NKContentStack::ContentStackPtr& stack() const { return stack_; }

protected:
    // Call once from the popup's factory, before adding its own children.
    void buildBase(NKGameObject::Notifications notifications = {});
    // The popup's own start and stop, after the base's start and before its stop.
    virtual void opened() {}
    virtual void closed(const nk::Values& popArgs) { (void)popArgs; }

private:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) final;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) final;

    NKContentStack::ContentStackPtr stack_;
    nk::FunctionPtr swallowBackKey_;
    bool closing_ = false;
};

// A hook that sends the one-name path {signal} with `args` on the default center.
nk::FunctionPtr notifyHook(const char* signal, nk::Values args);

// {new} of the base itself: an empty popup.
nk::Value moduleValue();

}  // namespace PopupBase
