#pragma once
// ContentMapStylesheet (module "Screens.ContentMap.ContentMapStylesheet"): the
// map's sheet "ContentMap-sheet" ({imageSheet, sheetInfo}), its background
// "bg_map.jpg" (569 x 384) and its texts in "muroslant": `Title` 34 cream,
// left-aligned in 300 points; `Subtitle` 16 black in the same width;
// `LevelNumber` and `MedalsNumber` 16 cream (the level buttons' texts).
#include <functional>
#include <string>

#include "engine/display/DisplayObject.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentMapStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentMap.ContentMapStylesheet";
inline constexpr const char* kSheet = "ContentMap-sheet";
inline constexpr const char* kBackground = "bg_map.jpg";
inline constexpr double kBackgroundWidth = 569, kBackgroundHeight = 384;
// The title's and subtitle's width.
inline constexpr double kTitleWidth = 300;

nk::Value moduleValue();
nk::TablePtr sheet();
// The text style record of `style`.
nk::Value textStyle(const char* style);
// A text of the named style.
nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y);
// A push button of the frames "<stem>_notpressed" / "<stem>_pressed"; the action runs on release.
widget::WidgetPtr button(const std::string& stem, std::function<void()> onRelease, double x, double y);
// A frame of the map's sheet at (x, y); null when the sheet lacks it.
nk::DisplayObjectPtr image(const std::string& frame, double x, double y);

}  // namespace ContentMapStylesheet
