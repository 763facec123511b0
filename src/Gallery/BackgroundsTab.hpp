#pragma once
// The gallery's "Backgrounds" tab: a running three-layer parallax, a looping
// and a bounded grid dragged by the finger, a moving strip with a reverse
// button and a physics group of boxes moved by buttons. Demos that stream
// cells report the count of "stage" events.
#include "engine/core/Value.hpp"

namespace BackgroundsTab {

nk::Value module();

}  // namespace BackgroundsTab
