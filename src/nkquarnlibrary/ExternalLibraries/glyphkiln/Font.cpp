#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace glyphkiln {

namespace {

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
        if (i == keyStart || i >= s.size() || s[i] != '=') break;
        std::string key(s.substr(keyStart, i - keyStart));
        ++i;
        std::size_t valueStart = i;
        if (i < s.size() && s[i] == '"') {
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

}  // namespace

double fieldNumber(const Fields& fields, const std::string& key) {
    auto it = fields.find(key);
    if (it == fields.end()) return 0;
    const char* begin = it->second.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    return end == begin ? 0 : v;
}

double Font::kerning(char32_t first, char32_t second) const {
    auto a = kernings.find(first);
    if (a == kernings.end()) return 0;
    auto b = a->second.find(second);
    return b == a->second.end() ? 0 : b->second;
}

Font readFont(std::istream& in) {
    Font font;
    std::string text;
    while (std::getline(in, text)) {
        Line line = parseLine(text);
        if (line.tag == "info" || line.tag == "common") {
            for (auto& [k, v] : line.fields) font.info[k] = v;
        } else if (line.tag == "page") {
            Page& page = font.spritesheets[static_cast<int>(fieldNumber(line.fields, "id")) + 1];
            page.file = line.fields["file"];
            page.frames.clear();
            page.sheetContentWidth = fieldNumber(font.info, "scaleW");
            page.sheetContentHeight = fieldNumber(font.info, "scaleH");
        } else if (line.tag == "char") {
            CharRecord c;
            c.letter = static_cast<char32_t>(fieldNumber(line.fields, "id"));
            c.x = fieldNumber(line.fields, "x");
            c.y = fieldNumber(line.fields, "y");
            c.width = fieldNumber(line.fields, "width");
            c.height = fieldNumber(line.fields, "height");
            c.xoffset = fieldNumber(line.fields, "xoffset");
            c.yoffset = fieldNumber(line.fields, "yoffset");
            c.xadvance = fieldNumber(line.fields, "xadvance");
            c.page = static_cast<int>(fieldNumber(line.fields, "page"));
            c.fields = std::move(line.fields);
            if (c.width > 0 && c.height > 0) {
                auto slot = font.spritesheets.find(c.page + 1);
                if (slot == font.spritesheets.end())
                    throw FontError("char " + std::to_string(c.letter) + " names page " +
                                    std::to_string(c.page) + ", which is not declared before it");
                slot->second.frames.push_back({c.x, c.y, c.width, c.height});
                font.sprites[c.letter] = {slot->first, static_cast<int>(slot->second.frames.size())};
            }
            font.chars[c.letter] = std::move(c);
        } else if (line.tag == "kerning") {
            auto first = static_cast<char32_t>(fieldNumber(line.fields, "first"));
            auto second = static_cast<char32_t>(fieldNumber(line.fields, "second"));
            font.kernings[first][second] = fieldNumber(line.fields, "amount");
        }
    }
    font.base = fieldNumber(font.info, "base");
    font.lineHeight = fieldNumber(font.info, "lineHeight");
    font.size = fieldNumber(font.info, "size");
    font.outline = fieldNumber(font.info, "outline");
    return font;
}

}  // namespace glyphkiln
