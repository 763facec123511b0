#pragma once
// The basic button (module "nkquarnlibrary.NKWidget.ButtonBasic"): a basic
// base button given the button core's touch behaviour, its touch area of
// `width` x `height` centred on the group's origin.
#include "nkquarnlibrary/NKWidget/ButtonBaseBasic.hpp"

namespace ButtonBasic {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ButtonBasic";

ButtonBaseBasic::BaseButtonPtr newButton(const nk::TablePtr& config);

nk::Value moduleValue();

}  // namespace ButtonBasic
