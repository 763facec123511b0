#include "nkquarnlibrary/ExternalLibraries/glyphkiln/MissingGlyphs.hpp"

#include <cstdio>
#include <set>
#include <utility>

#include "engine/core/Runtime.hpp"

namespace glyphkiln {

namespace {
struct ReportedGlyphs {
    std::set<std::pair<std::string, char32_t>> reported;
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
    auto& reported = nk::rt().service<ReportedGlyphs>().reported;
    for (char32_t cp : codePoints) {
        if (reported.emplace(font, cp).second) nk::rt().console().print(missingGlyphText(font, cp));
    }
}

}  // namespace glyphkiln
