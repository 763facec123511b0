#pragma once
// The gallery's "Input" tab: a d-pad that repeats while held, a swipe pad
// beside a gesture pad, a touch-control crosshair beside a dot moved by the
// accelerometer control (the arrow keys tilt it in a window), and a board of
// three latch tokens and four slots in a physics world.
#include "engine/core/Value.hpp"

namespace InputTab {

nk::Value module();

}  // namespace InputTab
