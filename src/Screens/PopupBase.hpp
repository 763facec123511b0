#pragma once
// PopupBase (module "Screens.PopupBase"): what every popup is built on. A
// popup is a content whose origin is the screen centre, whose first child
// swallows every touch that misses its controls, and which opens and closes
// with a scale and fade while the stack's touch is locked. Closing pops the
// popup with the arguments given to `finish`; the dimming backdrop under it
// (PopupBottom) is popped with the same arguments and runs the first of them
// when it is a function: the popup's last-popup hook.
//
// A popup's configuration record is kept as a deep copy in `config`: its
// `gameObjectCallbacks` {onStart, onStop, onPause, onResume} run after the
// base's start, before its stop, and on pause and resume, each with the popup
// and the lifecycle call's arguments; `gameObjectNotifications` {pause,
// resume, stop} are the broadcasts the popup obeys. Any value is taken: a
// configuration that is not a record counts as an empty one, and so do
// callbacks that are not a record; a callback that is not a function is none.
#include <functional>
#include <memory>

#include "nkquarnlibrary/NKContentStack.hpp"

namespace PopupBase {

inline constexpr const char* kModulePath = "Screens.PopupBase";
inline constexpr double kOpenTime = 350, kOpenScaleDelay = 50, kCloseTime = 400;

// What a closing popup hands to the pop, after the stack: the last-popup hook
// first (run by a backdrop directly beneath), then any further arguments.
struct PopArgs {
    PopArgs() = default;
    PopArgs(nk::FunctionPtr lastPopupHook, nk::Values more = {}) : hook(std::move(lastPopupHook)), extra(std::move(more)) {}
    nk::FunctionPtr hook;
    nk::Values extra;
    // {hook or nil, extra...}; empty when there is neither.
    nk::Values values() const;
};

class Popup : public NKContentStack::Content {
public:
    std::string typeName() const override { return "popup"; }
    // The base module's `new`: an empty popup of `config`; popups derive and call buildBase.
    static std::shared_ptr<Popup> create(const nk::Value& config = {});

    // Closes the popup: shrinks it, pops it with `popArgs`, then calls
    // `callback`. A second call while closing does nothing.
    void finish(std::function<void()> callback = {}, PopArgs popArgs = {});
    bool closing() const { return closing_; }
    // The stack from start to stop.
    const NKContentStack::ContentStackPtr& stack() const { return stack_; }
    // The deep copy of the configuration given at build (a record, empty when none was).
    const nk::TablePtr& config() const { return config_; }

protected:
    // Call once from the popup's factory, before adding its own children.
    void buildBase(const nk::Value& config = {});
    // The popup's own start and stop, after the base's start and before its stop.
    virtual void opened() {}
    virtual void closed(const nk::Values& popArgs) { (void)popArgs; }

private:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) final;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) final;
    void onPause(const nk::Values& args) final;
    void onResume(const nk::Values& args) final;
    // The configuration's callback `name`, called with the popup and `args`.
    void callConfigured(const char* name, const nk::Values& args);

    NKContentStack::ContentStackPtr stack_;
    nk::TablePtr config_, callbacks_;
    nk::FunctionPtr swallowBackKey_;
    bool closing_ = false;
};

// A hook that sends the one-name path {signal} with `args` on the default center.
nk::FunctionPtr notifyHook(const char* signal, nk::Values args);

// {new} of the base itself: an empty popup.
nk::Value moduleValue();

}  // namespace PopupBase
