#pragma once
// The layout of a bitmap string: lines of words of glyphs, with word wrap at
// a maximum width, kerning, line height and alignment. Pure geometry: the
// bitmap string turns it into display objects.
//
// A character the font lacks, and a malformed UTF-8 sequence, is laid out as
// the font's replacement glyph: U+FFFD, else "?", else nothing. The code
// points the font lacks are listed in the layout, so the caller can say so.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

namespace glyphkiln {

enum class Align { Left, Center, Right };
// "center" and "right"; anything else aligns like "left".
Align alignFromName(std::string_view name);
// The horizontal anchor of an alignment: 0, 0.5 or 1.
double anchorOf(Align align);

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    void include(const Box& b);
};

struct PlacedGlyph {
    char32_t letter = 0;
    Sprite sprite;       // page slot and frame
    double x = 0, y = 0;  // top-left, in the word's coordinates (its pen origin)
    double width = 0, height = 0;  // the frame's size times the scale
};

struct PlacedWord {
    double x = 0, y = 0;  // the word's pen origin in its line: start x, baseline
    std::size_t firstGlyph = 0, glyphCount = 0;  // its glyphs in the layout's `glyphs`
    Box box;  // around its glyphs, in the word's coordinates
};

struct LaidLine {
    double x = 0, y = 0;  // the line's origin (its strut's top-left) in the string
    double strutHeight = 0;
    std::size_t firstWord = 0, wordCount = 0;  // its words in the layout's `words`
    Box box{0, 0, 1, 0};  // strut and words, in the line's coordinates
    double width() const { return box.width(); }
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Lines, words and glyphs each in one array, in text order, so a layout into
// the storage of an earlier one allocates nothing once it has held as many.
struct TextLayout {
    double scale = 0;  // k: font pixels to content points
    std::vector<LaidLine> lines;
    std::vector<PlacedWord> words;
    std::vector<PlacedGlyph> glyphs;
    Box rect;   // the box rectangle, in the string's coordinates
    std::vector<char32_t> missing;  // code points the font lacks, each once, in text order

    std::span<const PlacedWord> wordsOf(const LaidLine& line) const {
        return std::span(words).subspan(line.firstWord, line.wordCount);
    }
    std::span<const PlacedGlyph> glyphsOf(const PlacedWord& word) const {
        return std::span(glyphs).subspan(word.firstGlyph, word.glyphCount);
    }
};

struct LayoutRequest {
    const Font* font = nullptr;  // no font: only the box rectangle
    std::string_view text;
    double size = 0;       // font size in content points
    double maxWidth = 0;   // 0: no wrapping
    double maxHeight = 0;  // 0: the lines' own height
    Align align = Align::Left;
};

// Lays the text out into `out`, replacing what it held and keeping its storage.
void layoutText(const LayoutRequest& request, TextLayout& out);
TextLayout layoutText(const LayoutRequest& request);  // in storage of its own
// Moves the lines and the box rectangle to the alignment; the scale and the
// lines' contents stay.
void alignLayout(TextLayout& layout, Align align);

}  // namespace glyphkiln
