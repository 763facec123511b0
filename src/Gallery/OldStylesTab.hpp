#pragma once
// The gallery's "OldStyles" tab: each widget of the first style builder
// (NKStyle-v1) beside the current builder's, both built from one demo sheet
// and labelled with their version. Demos: texts with tiled images, panels
// with buttons, the level bar (its "+20 %", "level up" and "stop" buttons
// drive both bars, the first version's with sounds), and the page markers
// with a list.
#include "engine/core/Value.hpp"

namespace OldStylesTab {

nk::Value module();

}  // namespace OldStylesTab
