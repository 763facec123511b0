#pragma once
// The gallery's "TabView" tab: a vertical tab view starting on its second
// tab, whose third tab has no content, and a horizontal one whose tabs
// overlap, the selected tab drawn in front.
#include "engine/core/Value.hpp"

namespace TabViewTab {

nk::Value module();

}  // namespace TabViewTab
