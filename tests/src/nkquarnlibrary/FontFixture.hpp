#pragma once
// A resource directory holding the fixture font "blocky" (tests/fixtures/fonts)
// with its page image drawn here: every glyph box filled white, so a glyph
// shows as a solid box in the colour of its text.
#include <stb/stb_image_write.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

namespace fixtures {

inline std::filesystem::path blockyFontFile() { return PLUMES_SOURCE_DIR "/tests/fixtures/fonts/blocky.fnt"; }

// Writes a PNG of one colour (RGBA bytes).
inline void writeImage(const std::filesystem::path& png, int w, int h, std::array<unsigned char, 4> rgba) {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    std::filesystem::create_directories(png.parent_path());
    stbi_write_png(png.c_str(), w, h, 4, pixels.data(), w * 4);
}

// Writes the page image of the font file `fnt` (one page) to `png`.
inline void drawPage(const std::filesystem::path& fnt, const std::filesystem::path& png) {
    std::ifstream in(fnt);
    glyphkiln::Font font = glyphkiln::readFont(in);
    const glyphkiln::Page& page = font.spritesheets.at(1);
    int w = static_cast<int>(page.sheetContentWidth), h = static_cast<int>(page.sheetContentHeight);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w * h * 4), 0);
    for (const auto& f : page.frames) {
        for (int y = static_cast<int>(f.y); y < f.y + f.height; ++y)
            for (int x = static_cast<int>(f.x); x < f.x + f.width; ++x)
                for (int c = 0; c < 4; ++c) rgba[static_cast<std::size_t>((y * w + x) * 4 + c)] = 255;
    }
    std::filesystem::create_directories(png.parent_path());
    stbi_write_png(png.c_str(), w, h, 4, rgba.data(), w * 4);
}

// Test options whose resource directory holds blocky.fnt and blocky.png.
inline nk::RuntimeOptions withBlockyFont() {
    nk::RuntimeOptions o = nk::RuntimeOptions::forTests();
    o.resourceDir = o.documentsDir.string() + "-resources";
    std::filesystem::remove_all(o.resourceDir);
    std::filesystem::create_directories(o.resourceDir);
    std::filesystem::copy_file(blockyFontFile(), o.resourceDir / "blocky.fnt");
    drawPage(blockyFontFile(), o.resourceDir / "blocky.png");
    return o;
}

}  // namespace fixtures
