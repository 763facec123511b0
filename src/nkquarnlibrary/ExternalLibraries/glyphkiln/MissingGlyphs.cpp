#include "nkquarnlibrary/ExternalLibraries/glyphkiln/MissingGlyphs.hpp"

#include <cstdio>
#include <map>
#include <set>

#include "engine/core/Runtime.hpp"

namespace glyphkiln {

namespace {
// The code points reported, by font: a text whose lacking characters were
// all reported already looks them up without allocating.
struct ReportedGlyphs {
    std::map<std::string, std::set<char32_t>> reported;
};
}  // namespace

std::string missingGlyphText(std::string_view font, char32_t codePoint) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(codePoint));
    std::string text = "WARNING : ";
    text += font;
    text += " has no glyph for ";
    text += hex;
    return text;
}

void reportMissingGlyphs(const std::string& font, const std::vector<char32_t>& codePoints) {
    if (codePoints.empty()) return;
    auto& reported = nk::rt().service<ReportedGlyphs>().reported[font];
    for (char32_t cp : codePoints) {
        if (reported.insert(cp).second) nk::rt().console().print(missingGlyphText(font, cp));
    }
}

}  // namespace glyphkiln
