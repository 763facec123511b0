#pragma once
// The gallery's looks: records over the frames of its sheet, so every demo
// reads as part of one screen.
#include <string>

#include "engine/core/Value.hpp"

namespace GalleryStyle {

inline constexpr const char* kSheetImage = "assets/Gallery/Gallery-sheet.png";
inline constexpr const char* kSheetInfo = "assets.Gallery.Gallery-sheet";
inline constexpr const char* kFillMask = "assets/Gallery/mask_timed_fill";

// The button style of the frame pair "<stem>_notpressed" / "<stem>_pressed",
// labelled in the game's bitmap font.
nk::TablePtr buttonStyle(const std::string& stem, double fontSize = 14, double labelX = 0);
// A tab record of NKTabView over the gallery's tab frames (the selected one cream, labelled dark),
// its label made smaller where it would overflow the frame.
nk::TablePtr tab(const std::string& label);
// A push-button record {style, label} over that pair.
nk::TablePtr look(const std::string& stem, const std::string& label);
// The selected and unselected look of one radio button, labelled beside its socket.
nk::TablePtr radioLooks(const std::string& label);
// Image params of one frame of the sheet.
nk::TablePtr frameImage(const std::string& name);
// An image builder of one frame (for button faces).
nk::Value frameBuilder(const std::string& name);

}  // namespace GalleryStyle
