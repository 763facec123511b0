#pragma once
// The gallery's "Pages & map" tab: 30 numbered tiles in scroll pages, with a
// free/snap radio choosing the controller and a page marker of the tile at
// the start of the view; and a 960 x 640 map of labelled squares (basic
// buttons) in a map scroll with bars and the touch overlay. Events: "pages
// free" / "pages snap", "map item N", "map fling", "map scale S" (once a
// gesture that changed the scale has ended).
#include "engine/core/Value.hpp"

namespace PagesTab {

nk::Value module();

}  // namespace PagesTab
