#pragma once
// The gallery's "Buttons" tab: the basic and three-state buttons, a radio
// row, a timed button with a 2000 ms cool-down and a button opening the demo
// pop-up.
#include "engine/core/Value.hpp"

namespace ButtonsTab {

nk::Value module();

}  // namespace ButtonsTab
