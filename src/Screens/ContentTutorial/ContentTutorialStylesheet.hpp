#pragma once
// ContentTutorialStylesheet (module "Screens.ContentTutorial.ContentTutorialStylesheet"):
// the tutorial's sheet "ContentTutorial-sheet" ({imageSheet, sheetInfo}), the
// pages' pictures, and the backdrop image "bg.png" of the resources folder.
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace ContentTutorialStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentTutorial.ContentTutorialStylesheet";
inline constexpr double kBackgroundWidth = 569, kBackgroundHeight = 384;

nk::Value moduleValue();
// A frame of the tutorial sheet at (x, y); null when the sheet lacks it.
nk::DisplayObjectPtr image(const std::string& frame, double x, double y);
// "bg.png" centred at (x, y).
nk::DisplayObjectPtr background(double x, double y);

}  // namespace ContentTutorialStylesheet
