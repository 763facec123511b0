#pragma once
// The word a bitmap text says when its font lacks a character: one console
// line per font and code point for the run, so a text laid out every time it
// changes does not repeat it.
#include <string>
#include <string_view>
#include <vector>

namespace glyphkiln {

// "WARNING : <font> has no glyph for U+XXXX" (at least four hex digits, upper case).
std::string missingGlyphText(std::string_view font, char32_t codePoint);

// Prints the line for each code point not yet reported for this font name.
void reportMissingGlyphs(const std::string& font, const std::vector<char32_t>& codePoints);

}  // namespace glyphkiln
