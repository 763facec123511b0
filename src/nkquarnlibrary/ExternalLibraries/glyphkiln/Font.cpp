/*
 * Turns the text of a bitmap font file into a font record, one line at a time and in a single
 * pass. Each line is split into a tag and its fields, and the tag decides which part of the record
 * they fill. The order of lines matters: a page takes its sheet size from the fields merged so
 * far, and a glyph with a visible box needs its page declared earlier. Measures that are missing
 * or not finite become 0, while a bad code point or page id stops the reading with a FontError.
 */
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/Numbers.hpp"

namespace glyphkiln {

namespace {

// The cast keeps bytes above 127 from reaching `isalpha` as negative values, which is undefined.
// Digits are no key characters, so "x1=5" ends the reading of its line.
bool isKeyChar(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct Line {
    std::string tag;
    Fields fields;
};

// tag key=value key="quoted value" ...; reading stops at the first thing that
// is not a key directly followed by "=".
Line parseLine(std::string_view s) {
    Line line;
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    std::size_t tagStart = i;
    while (i < s.size() && isKeyChar(s[i])) ++i;
    line.tag = std::string(s.substr(tagStart, i - tagStart));
    for (;;) {
        while (i < s.size() && isBlank(s[i])) ++i;
        std::size_t keyStart = i;
        while (i < s.size() && isKeyChar(s[i])) ++i;
        // A bare word ends the line: "char a=1 b c=2" keeps only `a`.
        if (i == keyStart || i >= s.size() || s[i] != '=') break;
        std::string key(s.substr(keyStart, i - keyStart));
        ++i;
        std::size_t valueStart = i;
        if (i < s.size() && s[i] == '"') {
            // A quoted value may hold blanks; without a closing quote it runs to the end of the
            // line.
            valueStart = ++i;
            while (i < s.size() && s[i] != '"') ++i;
            line.fields[key] = std::string(s.substr(valueStart, i - valueStart));
            if (i < s.size()) ++i;
        } else {
            while (i < s.size() && !isBlank(s[i])) ++i;
            line.fields[key] = std::string(s.substr(valueStart, i - valueStart));
        }
    }
    return line;
}

// The number as written ("nan" and "1e999" included); 0 for text that is not one.
double writtenNumber(const Fields& fields, const std::string& key) {
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    const char* begin = it->second.c_str();
    char* end = nullptr;
    // Reads the leading number and ignores what follows, so "12px" gives 12; "1e999" gives
    // infinity, which the callers must deal with.
    double v = std::strtod(begin, &end);
    return end == begin ? 0 : v;
}

}  // namespace

double fieldNumber(const Fields& fields, const std::string& key) {
    double v = writtenNumber(fields, key);
    // "nan" and "inf" are no measure of a glyph.
    return std::isfinite(v) ? v : 0;
}

// Pairs are ordered, first glyph then second. Looking up with `find` keeps the maps unchanged for
// pairs the font lacks.
double Font::kerning(char32_t first, char32_t second) const {
    auto a = kernings.find(first);
    if (a == kernings.end()) return 0;
    auto b = a->second.find(second);
    return b == a->second.end() ? 0 : b->second;
}

namespace {

// Code points, page ids and the like: whole numbers in the field's range, or
// the line is refused.
template <class Int>
Int fieldInteger(const Line& line, const std::string& key, Int lo, Int hi) {
    // A missing key counts as 0, so a char line without `page` belongs to page 0; "65.5" is
    // refused, not rounded.
    double v = writtenNumber(line.fields, key);
    if (auto n = nk::toInteger<Int>(v, nk::Fraction::Refuse, lo, hi)) return *n;
    auto it = line.fields.find(key);
    throw FontError(line.tag + " field '" + key + "' must be " + nk::wholeNumberRange<long long>(lo, hi) + ", got '" +
                    (it == line.fields.end() ? std::string() : it->second) + "'");
}

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int kLastPageId = 0xFFFF;

void readLine(Font& font, Line line) {
    if (line.tag == "info" || line.tag == "common") {
        for (auto& [k, v] : line.fields) font.info[k] = v;
    } else if (line.tag == "page") {
        // Page id 0 goes to slot 1. Declaring an id again reuses its slot and starts its frames
        // afresh.
        Page& page = font.spritesheets[fieldInteger(line, "id", 0, kLastPageId) + 1];
        page.file = line.fields["file"];
        page.frames.clear();
        // Both sizes stay 0 unless the line carrying scaleW and scaleH came before this one.
        page.sheetContentWidth = fieldNumber(font.info, "scaleW");
        page.sheetContentHeight = fieldNumber(font.info, "scaleH");
    } else if (line.tag == "char") {
        CharRecord c;
        c.letter = fieldInteger<char32_t>(line, "id", 0, kLastCodePoint);
        c.x = fieldNumber(line.fields, "x");
        c.y = fieldNumber(line.fields, "y");
        c.width = fieldNumber(line.fields, "width");
        c.height = fieldNumber(line.fields, "height");
        c.xoffset = fieldNumber(line.fields, "xoffset");
        c.yoffset = fieldNumber(line.fields, "yoffset");
        c.xadvance = fieldNumber(line.fields, "xadvance");
        c.page = fieldInteger(line, "page", 0, kLastPageId);
        // The fields are moved out only after the last read from them, `page` included, since the
        // line's map can't be relied on afterwards.
        c.fields = std::move(line.fields);
        // A glyph with an empty box, such as a space, gets no frame or sprite but is still
        // recorded below, so its advance counts in the layout.
        if (c.width > 0 && c.height > 0) {
            auto slot = font.spritesheets.find(c.page + 1);
            if (slot == font.spritesheets.end())
                throw FontError("char " + std::to_string(c.letter) + " names page " + std::to_string(c.page) +
                                ", which is not declared before it");
            slot->second.frames.push_back({c.x, c.y, c.width, c.height});
            // The size after the push is the new frame's number counted from 1: the first glyph of
            // page 0 gets slot 1, frame 1.
            font.sprites[c.letter] = {slot->first, static_cast<int>(slot->second.frames.size())};
        }
        font.chars[c.letter] = std::move(c);
    } else if (line.tag == "kerning") {
        auto first = fieldInteger<char32_t>(line, "first", 0, kLastCodePoint);
        auto second = fieldInteger<char32_t>(line, "second", 0, kLastCodePoint);
        font.kernings[first][second] = fieldNumber(line.fields, "amount");
    }
}

}  // namespace

Font readFont(std::istream& in) {
    Font font;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        try {
            readLine(font, parseLine(text));
        } catch (const FontError& e) {
            // Adds the line's number, counted from 1 with blank lines included, which `readLine`
            // does not know.
            throw FontError("line " + std::to_string(number) + ": " + e.what());
        }
    }
    // Taken once all lines are merged, so the last value written for a key wins; a key the file
    // lacks gives 0.
    font.base = fieldNumber(font.info, "base");
    font.lineHeight = fieldNumber(font.info, "lineHeight");
    font.size = fieldNumber(font.info, "size");
    font.outline = fieldNumber(font.info, "outline");
    return font;
}

}  // namespace glyphkiln
