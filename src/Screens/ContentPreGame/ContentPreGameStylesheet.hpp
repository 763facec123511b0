#pragma once
// ContentPreGameStylesheet (module "Screens.ContentPreGame.ContentPreGameStylesheet"):
// the briefing's texts in "muroslant": `Title` 26 orange with a black shadow,
// and the mission panel's `Bonus` 19, `Score` and `ScoreValue` 30 with a black
// shadow, `Best` 19, `Medals` 13 and `Speech` 15 (the panel gives each text
// attachment its width and alignment), and the debriefing sheet
// "ContentGameOver-sheet" the panel is drawn from.
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace ContentPreGameStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentPreGame.ContentPreGameStylesheet";
inline constexpr const char* kSheet = "ContentGameOver-sheet";

nk::Value moduleValue();
nk::TablePtr sheet();
nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y);
// The parameters of a text attachment of the panel in the named style.
nk::TablePtr attachmentText(const char* style, const std::string& label, double width, const char* align);

}  // namespace ContentPreGameStylesheet
