#pragma once
// The gallery's demo pop-up (module "Gallery.DemoPopUp", opened through
// NKPopUp): a panel with a close button. `params.report(text)` hears its
// close and its clean-up.
#include "engine/core/Value.hpp"

namespace DemoPopUp {

inline constexpr const char* kModulePath = "Gallery.DemoPopUp";

nk::Value module();

}  // namespace DemoPopUp
