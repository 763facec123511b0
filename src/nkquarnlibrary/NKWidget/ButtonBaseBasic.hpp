#pragma once
// The basic base button (module "nkquarnlibrary.NKWidget.ButtonBaseBasic"):
// the look alone, one face that shrinks and darkens while pressed. `newBase`
// builds the face with `config.contents()` and completes the caller's record
// in place with what the button core reads: `graphics` {pressed, released},
// `action` {onPress, onReleaseInBounds = onRelease, onEvent} and the touch
// area's `width` and `height` (the face's content size when missing).
//
// The look acts on the `contents` of the button it is given. The event
// forwarder `action.onEvent` calls the `onEvent` of the given button's own
// configuration (a multi-state button hands its states itself) and answers
// true, so the touch is always taken.
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace ButtonBaseBasic {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ButtonBaseBasic";

class BaseButton : public nk::Group {
public:
    const nk::TablePtr& config() const { return config_; }
    const nk::DisplayObjectPtr& contents() const { return contents_; }

private:
    friend std::shared_ptr<BaseButton> newBase(const nk::TablePtr& config);
    nk::TablePtr config_;
    nk::DisplayObjectPtr contents_;
};
using BaseButtonPtr = std::shared_ptr<BaseButton>;

// Stops when `config.contents` is no function or builds no display object.
BaseButtonPtr newBase(const nk::TablePtr& config);

// The configuration a button group keeps in its record's field "config".
nk::TablePtr configOf(nk::DisplayObject& button);

nk::Value moduleValue();

}  // namespace ButtonBaseBasic
