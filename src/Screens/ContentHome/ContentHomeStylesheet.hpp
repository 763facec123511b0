#pragma once
// ContentHomeStylesheet (module "Screens.ContentHome.ContentHomeStylesheet"):
// the home's sheet "ContentHome-sheet" ({imageSheet, sheetInfo}), its title
// picture "bghome.jpg" (568 x 384) and the start text's style `TouchAnywhere`
// ("muroslant" 26, white, a black shadow offset by 2, 2).
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace ContentHomeStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentHome.ContentHomeStylesheet";
inline constexpr double kBackgroundWidth = 568, kBackgroundHeight = 384;

nk::Value moduleValue();
nk::TablePtr sheet();
// A frame of the home sheet at (x, y); null when the sheet lacks it.
nk::DisplayObjectPtr image(const std::string& frame, double x, double y);
// The title picture, centred at (x, y).
nk::DisplayObjectPtr background(double x, double y);
nk::DisplayObjectPtr touchAnywhereText(double x, double y);

}  // namespace ContentHomeStylesheet
