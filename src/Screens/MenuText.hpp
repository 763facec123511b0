#pragma once
// Texts of the menu screens' stylesheets: a text style is a record {font,
// size, color} with optional `width` and `align` (the text aligned in that
// width) and `shadow` (a colour: the shadow drawn offset by `shadowOffset`,
// 1 unless set, on both axes).
#include <string>

#include "engine/display/DisplayObject.hpp"

namespace MenuText {

// A style record in the game font of `size` and the palette colour `colour`.
nk::TablePtr style(double size, const char* colour, double width = 0, const char* align = "center",
                   bool shadow = false, double shadowOffset = 1);
nk::DisplayObjectPtr make(const nk::Value& style, const std::string& label, double x, double y);
// The parameters `make` hands to NKStyle.newText, without a position (a
// skeleton's text attachment); a `width` above 0 replaces the style's width and alignment.
nk::TablePtr params(const nk::Value& style, const std::string& label, double width = 0, const char* align = "center");

}  // namespace MenuText
