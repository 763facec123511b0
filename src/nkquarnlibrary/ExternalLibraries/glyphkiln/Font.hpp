#pragma once
// The font record of a bitmap font read from a font file in the AngelCode
// BMFont text format, and the reader of that format.
#include <istream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace nk {
class ImageSheet;
}

namespace glyphkiln {

// A line of the file that makes the font unusable (the reading fails).
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Fields = std::map<std::string, std::string>;  // values as written in the file

// "12" -> 12, "-1" -> -1; text that is not a finite number counts as 0.
double fieldNumber(const Fields& fields, const std::string& key);

struct Frame {
    double x = 0, y = 0, width = 0, height = 0;  // in the page image's pixels
};

// One page image of the font: page slot `id` + 1.
struct Page {
    std::string file;  // the page image, relative to the font's folder
    std::vector<Frame> frames;  // one per drawable glyph, in the order of the char lines
    double sheetContentWidth = 0, sheetContentHeight = 0;  // the font's scaleW and scaleH
    std::shared_ptr<nk::ImageSheet> sheet;  // made from `file` when the font loads
};

struct CharRecord {
    char32_t letter = 0;  // the code point
    double x = 0, y = 0, width = 0, height = 0;  // glyph box in the page image
    double xoffset = 0, yoffset = 0;  // from the pen to the glyph box's top-left
    double xadvance = 0;              // pen advance, in font pixels
    int page = 0;                     // page id (slot - 1)
    Fields fields;                    // every field of the char line
};

struct Sprite {
    int spritesheet = 0;  // page slot (page id + 1)
    int frame = 0;        // frame number in that page, from 1
};

struct Font {
    std::string name;  // for messages: the font file without ".fnt" (set by the loader)
    Fields info;  // the info and common lines, merged (a later key overwrites)
    std::map<int, Page> spritesheets;  // by page slot
    std::unordered_map<char32_t, CharRecord> chars;
    std::unordered_map<char32_t, Sprite> sprites;  // only glyphs with a non-empty box
    std::unordered_map<char32_t, std::unordered_map<char32_t, double>> kernings;

    // The numbers the layout uses, read from `info` when the file has been read.
    double base = 0;        // pixels from a line's top to its baseline
    double lineHeight = 0;  // pixels from one line's top to the next
    double size = 0;        // the face's size in pixels
    double outline = 0;     // outline thickness in pixels

    const CharRecord* character(char32_t c) const {
        auto it = chars.find(c);
        return it == chars.end() ? nullptr : &it->second;
    }
    // The kerning amount for the pair, 0 when the font has none.
    double kerning(char32_t first, char32_t second) const;
};
using FontPtr = std::shared_ptr<Font>;

// Reads a font file. Throws FontError naming the line for a char line whose
// glyph names a page not declared before it, and for a code point or page id
// that is not a whole number in its range. Pages get no image sheet here.
Font readFont(std::istream& in);

}  // namespace glyphkiln
