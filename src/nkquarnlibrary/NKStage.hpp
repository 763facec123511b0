#pragma once
// The stage on which scrolling layers are laid out: the visible area, in
// content points, that a repeated layer must keep covered whatever its offset.
#include "engine/display/Geometry.hpp"

namespace NKStage {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKStage";

// The visible area (the screen globals' left, top, right and bottom).
nk::Bounds visibleArea();

}  // namespace NKStage
