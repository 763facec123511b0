#pragma once
// PopupLevelLockedStylesheet (module "Screens.PopupLevelLocked.PopupLevelLockedStylesheet"):
// the level-locked popup's texts in "muroslant" (`Title` 24 and `Amount` 26,
// cream; `Description` 15, yellow, centred in 200 points) and its images from
// the map's sheet "ContentMap-sheet".
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace PopupLevelLockedStylesheet {

inline constexpr const char* kModulePath = "Screens.PopupLevelLocked.PopupLevelLockedStylesheet";

nk::Value moduleValue();
// A frame of the map's sheet at (x, y); null when the sheet lacks it.
nk::DisplayObjectPtr image(const std::string& frame, double x, double y);
// A text of the named style.
nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y);

}  // namespace PopupLevelLockedStylesheet
