#pragma once
// NKUI: the older generation of display constructors, installed on the
// platform's display library: a two-image push button with an optional label,
// a label placed in a bounds box, a word-wrapped paragraph and a full-screen
// image chosen by device class.
#include <string>
#include <vector>

namespace NKUI {

// The lines of a paragraph of at most `width` bytes a line (a longer word
// takes a line of its own), broken at single spaces; a piece that is a line
// feed ends the line. Every word keeps the space that follows it.
std::vector<std::string> paragraphLines(const std::string& text, double width);

}  // namespace NKUI
