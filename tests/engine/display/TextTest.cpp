/*
 * Checks the size, look and font of text objects. Font names are resolved to bundled files, sizes
 * are compared with each other more than with fixed numbers, and drawn text is judged by the
 * pixels of a captured frame. The last test changes the display's density under an existing text
 * and expects it to be measured again.
 */
#include <gtest/gtest.h>

#include "engine/display/Fonts.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/display/Text.hpp"
#include "engine/render/Renderer.hpp"

namespace {

class Texts : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Declared after runtime because its initializer asks runtime for the service.
    nk::Stage& stage = runtime.service<nk::Stage>();
};

TEST_F(Texts, TheBundledFontIsInTheResourceDirectoryAndSystemFontsMapOntoIt) {
    auto& fonts = runtime.service<nk::Fonts>();
    EXPECT_TRUE(std::filesystem::is_regular_file(fonts.fileFor(nk::kSystemFont)));
    EXPECT_EQ(fonts.fileFor("Helvetica").filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fonts.fileFor(nk::kSystemFontBold).filename(), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(fonts.fileFor("Arial-BoldMT").filename(), "DejaVuSans-Bold.ttf");
    // Beyond finding the file, the font must open at a given size.
    EXPECT_NE(fonts.font(nk::kSystemFont, 20), nullptr);
}

TEST_F(Texts, SizeFollowsTheStringTheFontSizeAndTheWrapWidth) {
    auto t = nk::Text::create({"Hello", "", 20});
    double w = t->width(), h = t->height();
    EXPECT_GT(w, 30);
    EXPECT_GT(h, 15);
    t->setText("Hello, world");
    EXPECT_GT(t->width(), w);
    t->setFontSize(40);
    // Twice the font size should give about twice the height; 1.8 leaves room for line heights
    // that are rounded.
    EXPECT_GT(t->height(), 1.8 * h);

    auto wrapped = nk::Text::create({"one two three four five six seven", "", 20, 100, 0, nk::TextAlign::Center});
    // With a wrap width the text is exactly that wide, however short its longest line.
    EXPECT_EQ(wrapped->width(), 100);
    EXPECT_GT(wrapped->height(), 3 * h);  // several lines

    auto empty = nk::Text::create({"", "", 20});
    EXPECT_EQ(empty->width(), 0);
    EXPECT_GT(empty->height(), 0);  // one line's height
}

TEST_F(Texts, DrawnInItsColourInsideItsBounds) {
    // A black backdrop over the whole 480 x 320 screen, so that any bright pixel belongs to the
    // text.
    auto back = nk::place(nullptr, nk::Rect::create(480, 320));
    back->setPosition(240, 160);
    back->setFillColor(nk::Color{0, 0, 0, 1});
    auto t = nk::place(nullptr, nk::Text::create({"MMMM", nk::kSystemFontBold, 40}));
    t->setPosition(240, 160);
    t->setFillColor(nk::Color{1, 1, 0, 1});
    auto shot = runtime.service<nk::Renderer>().capture();
    nk::Bounds b = t->contentBounds();
    int yellow = 0, outside = 0;
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 480; ++x) {
            std::uint32_t p = shot->pixel(x, y);
            // Red alone finds the text, as the backdrop has none. Faint pixels at the edges of the
            // letters, up to 128, are left out.
            bool lit = ((p >> 16) & 0xff) > 128;
            if (!lit) continue;
            // The pixel's centre is tested, so one that the bounds only touch at its edge is not
            // taken as inside.
            if (b.contains(x + 0.5, y + 0.5)) {
                // Yellow needs strong green and little blue; white letters would be lit but add
                // nothing here.
                yellow += ((p >> 8) & 0xff) > 128 && (p & 0xff) < 64;
            } else {
                ++outside;
            }
        }
    }
    EXPECT_GT(yellow, 200);
    EXPECT_EQ(outside, 0);
}

}  // namespace

namespace {

TEST(TextDensity, ATextMadeBeforeTheWindowOpensIsDrawnAgainAtTheWindowsDensity) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& stage = runtime.service<nk::Stage>();
    auto t = nk::place(nullptr, nk::Text::create({"Density", "", 20}));
    double w1 = t->width();
    stage.setMetrics(nk::DisplayMetrics::letterbox(480, 320, 960, 640));
    double w2 = t->width();
    EXPECT_NEAR(w2, w1, w1 * 0.1);  // the same size in points, drawn from twice the pixels
    // A slight difference is wanted: an unchanged width would mean the text still used its
    // measurements from the lower density.
    EXPECT_NE(w2, w1);
}

}  // namespace
