#pragma once
// ContentHangarStylesheet (module "Screens.ContentHangar.ContentHangarStylesheet"):
// the hangar's sheet "ContentHangar-sheet" ({imageSheet, sheetInfo}) and its
// texts in "muroslant": `Title` 36, `ItemName` 15 left in 80 points, `Price`
// 13 right in 80 points, yellow.
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace ContentHangarStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentHangar.ContentHangarStylesheet";

nk::Value moduleValue();
nk::TablePtr sheet();
// A frame of the hangar sheet at (x, y); null when the sheet lacks it.
nk::DisplayObjectPtr image(const std::string& frame, double x, double y);
// A text of the named style.
nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y);

}  // namespace ContentHangarStylesheet
