// A bitmap font file, and the page sheets made from its glyph boxes over the
// font's real page image.
#include <sstream>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/PageSheets.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void bitmapFont(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(inputText(data, size));
    glyphkiln::Font font;
    try {
        font = glyphkiln::readFont(in);
    } catch (const glyphkiln::FontError&) {
        return;  // refused with a message
    }
    int pages = 0;
    for (auto& [slot, page] : font.spritesheets) {
        if (++pages > 4) break;
        page.sheet = glyphkiln::makePageSheet("muroslant.png", page);
    }
    for (const auto& [letter, c] : font.chars) (void)font.kerning(letter, letter);
}

}  // namespace fuzz
