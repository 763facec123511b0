#pragma once
// ContentSettingsStylesheet (module "Screens.ContentSettings.ContentSettingsStylesheet"):
// the options' sheet "ContentSettings-sheet" ({imageSheet, sheetInfo}), the
// texts `Title` (36), `Toggle` (24, cream) and `Facebook` (17, black) in
// "muroslant", and the buttons `Back` (the general one), `Facebook` (the
// log-in frames, label 17 cream), `CheckboxOn` (ticked, pressed unticked),
// `CheckboxOff` and `Restore` (label 18 black).
#include <functional>
#include <string>

#include "engine/display/DisplayObject.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ContentSettingsStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentSettings.ContentSettingsStylesheet";

nk::Value moduleValue();
nk::TablePtr sheet();
// A button style of the stylesheet.
nk::TablePtr button(const char* style);
// A frame of the options sheet at (x, y); null when the sheet lacks it.
nk::DisplayObjectPtr image(const std::string& frame, double x, double y);
nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y);

}  // namespace ContentSettingsStylesheet
