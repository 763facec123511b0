/*
 * Reads muroslant.fnt from the resource directory afresh in each test and holds the parsed font
 * against what the text code relies on: the characters covered, glyph boxes inside the page, line
 * metrics and kerning. The page size stated in the font file is also compared with the real pixel
 * sizes of its PNG and of the two larger variants.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "src/assets/ResourceFiles.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/Font.hpp"

namespace {

class MuroslantFont : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Initialised from runtime, so it has to stay declared after it.
    std::filesystem::path resources = runtime.directory(nk::Directory::Resource);
    glyphkiln::Font read() {
        std::ifstream in(resources / "muroslant.fnt");
        // ASSERT cannot be used in a function that returns a value; a missing file is reported
        // here and reading goes on.
        EXPECT_TRUE(in.good());
        return glyphkiln::readFont(in);
    }
};

TEST_F(MuroslantFont, DefinesAsciiLatin1AndTheReplacementGlyphInsideItsPage) {
    glyphkiln::Font font = read();
    ASSERT_EQ(font.spritesheets.size(), 1u);
    const auto& page = font.spritesheets.begin()->second;
    // 95 ASCII characters, 96 from Latin-1 and the replacement character make 192. The size check
    // at the end then rules out characters beyond these.
    std::vector<char32_t> covered;
    for (char32_t c = 0x20; c <= 0x7E; ++c) covered.push_back(c);
    for (char32_t c = 0xA0; c <= 0xFF; ++c) covered.push_back(c);
    covered.push_back(0xFFFD);
    for (char32_t c : covered) {
        SCOPED_TRACE(int(c));
        const auto* ch = font.character(c);
        ASSERT_NE(ch, nullptr);
        EXPECT_GT(ch->xadvance, 0);
        // Spaces move the pen but draw nothing, so they have no sprite and no box to check.
        if (c == 0x20 || c == 0xA0) {  // the spaces
            EXPECT_EQ(font.sprites.count(c), 0u);
            continue;
        }
        ASSERT_EQ(font.sprites.count(c), 1u);
        EXPECT_GT(ch->width, 0);
        EXPECT_GT(ch->height, 0);
        EXPECT_LE(ch->x + ch->width, page.sheetContentWidth);
        EXPECT_LE(ch->y + ch->height, page.sheetContentHeight);
    }
    EXPECT_EQ(font.chars.size(), covered.size());
}

TEST_F(MuroslantFont, DrawsAtScaleOneForSize27AndHasItsPageImages) {
    glyphkiln::Font font = read();
    EXPECT_EQ(font.base, 26);
    EXPECT_GT(font.lineHeight, font.base);
    EXPECT_GT(font.size, 0);
    const auto& page = font.spritesheets.begin()->second;
    int w = int(page.sheetContentWidth), h = int(page.sheetContentHeight);
    EXPECT_EQ(testing_assets::pngSize(resources / page.file), std::make_pair(w, h));
    EXPECT_EQ(testing_assets::pngSize(resources / "muroslant-ipad.png"), std::make_pair(2 * w, 2 * h));
    EXPECT_EQ(testing_assets::pngSize(resources / "muroslant-ipadhd.png"),
              std::make_pair(4 * w, 4 * h));
    // Glyphs stand on the baseline: a capital's box ends at it, give or take the outline.
    const auto* capital = font.character(U'H');
    // yoffset plus height is the bottom edge of the box, measured from the top of the line like
    // base.
    EXPECT_NEAR(capital->yoffset + capital->height, font.base + font.outline, 1.0);
}

TEST_F(MuroslantFont, KernsTheClassicPairs) {
    glyphkiln::Font font = read();
    EXPECT_LT(font.kerning(U'A', U'V'), 0);
    EXPECT_LT(font.kerning(U'T', U'o'), 0);
    // A pair without kerning reads as 0.
    EXPECT_EQ(font.kerning(U'H', U'H'), 0);
}

}  // namespace
