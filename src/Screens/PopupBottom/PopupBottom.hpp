#pragma once
// PopupBottom (module "Screens.PopupBottom.PopupBottom", `popupBottomScriptFile`):
// the dimming backdrop pushed under a popup. Half-transparent black over the
// screen, it fades in when started, flags itself to be popped with the popup
// above it, and when it is stopped by that pop it calls the first argument of
// the pop if it is a function (the popup's last-popup hook).
#include <memory>

#include "nkquarnlibrary/NKContentStack.hpp"

namespace PopupBottom {

inline constexpr double kFadeTime = 200, kDimAlpha = 0.5;

class Backdrop : public NKContentStack::Content {
public:
    static std::shared_ptr<Backdrop> create();
    std::string typeName() const override { return "popupBottom"; }
    const NKContentStack::ContentStackPtr& stack() const { return stack_; }

protected:
    void onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;
    void onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) override;

private:
    NKContentStack::ContentStackPtr stack_;
};

nk::Value moduleValue();

}  // namespace PopupBottom
