#pragma once
// The gallery's "Lists" tab: a lazy horizontal focus list of 200 cards, a
// vertical free list in sections, and a table view of 50 rows, each clipped
// to the demo area. Events: "focus got N", "tap item N", "row N released".
#include "engine/core/Value.hpp"

namespace ListsTab {

nk::Value module();

}  // namespace ListsTab
