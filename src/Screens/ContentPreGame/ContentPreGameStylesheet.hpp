#pragma once
// ContentPreGameStylesheet (module "Screens.ContentPreGame.ContentPreGameStylesheet"):
// the briefing's texts in "muroslant": `Title` 26 orange with a black shadow,
// `Best` 19 right in 120 points, `Medals` 13 centred in 60 points, `Speech`
// 15 left in 230 points, and the debriefing sheet's frames the panel is made of.
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace ContentPreGameStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentPreGame.ContentPreGameStylesheet";

nk::Value moduleValue();
nk::TablePtr sheet();
// A frame of "ContentGameOver-sheet" at (x, y); null when the sheet lacks it.
nk::DisplayObjectPtr image(const std::string& frame, double x, double y);
nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y);

}  // namespace ContentPreGameStylesheet
