// Any bytes as the text of a bitmap string in the game's font: decoded,
// replaced where malformed or lacking, wrapped at a width the first byte picks.
#include <fstream>

#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Layout.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

namespace {
const glyphkiln::Font& gameFont() {
    static const glyphkiln::Font font = [] {
        std::ifstream in(nk::rt().directory(nk::Directory::Resource) / "muroslant.fnt");
        return glyphkiln::readFont(in);
    }();
    return font;
}
}  // namespace

void bitmapText(const std::uint8_t* data, std::size_t size) {
    std::string text = inputText(data, size);
    double width = size > 0 ? data[0] % 8 * 40.0 : 0;  // 0: no wrapping
    glyphkiln::layoutText({&gameFont(), text, 14, width, 0, glyphkiln::Align::Center});
}

}  // namespace fuzz
