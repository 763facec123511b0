#pragma once
// The skeleton button (module "nkquarnlibrary.NKWidget.ButtonSkeleton"): the
// body of ButtonBaseSkeleton with the touch behaviour of the button core,
// which plays "pressing" when the finger goes down or comes back and
// "releasing" when it leaves or lifts inside.
#include "nkquarnlibrary/NKWidget/ButtonBaseSkeleton.hpp"

namespace ButtonSkeleton {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ButtonSkeleton";

// Not started.
ButtonBaseSkeleton::SkeletonButtonPtr newButton(const nk::TablePtr& config);

nk::Value moduleValue();

}  // namespace ButtonSkeleton
