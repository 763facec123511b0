/*
 * Builds strings on a runtime that has the blocky fixture font and checks the display tree they
 * produce, then the pixels they draw. A string's children are one group per line followed by a box
 * rectangle; a line group holds a strut and then word groups of glyph images. The tests rest on
 * that order, which the glyphs helper walks to reach the images. They change text, size, colour,
 * anchor and scale, and look at which of these cause a layout and which survive one. Expected
 * positions come from the font's metrics times the scale, which is the font size minus one over
 * the base of 26.
 */
#include <gtest/gtest.h>

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln.hpp"
#include "src/nkquarnlibrary/FontFixture.hpp"

namespace {

using glyphkiln::BitmapString;

// Packs an opaque colour as the renderer reports pixels, alpha in the top byte. Each channel must
// lie in 0 to 255, or it spills into its neighbour.
std::uint32_t argb(int r, int g, int b) { return 0xff000000u | (r << 16) | (g << 8) | b; }

class BitmapStrings : public ::testing::Test {
protected:
    nk::Runtime runtime{fixtures::withBlockyFont()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    glyphkiln::FontPtr font = glyphkiln::load("blocky.fnt");

    // The default size 27 gives scale (27 - 1) / 26 = 1, so tests that leave it out can use the
    // font's own metrics as pixels.
    glyphkiln::BitmapStringPtr make(const std::string& text, double size = 27, double width = 0,
                                    std::string align = "left") {
        glyphkiln::StringParams p;
        p.font = font;
        p.text = text;
        p.fontSize = size;
        p.width = width;
        p.align = std::move(align);
        p.parent = &stage.root();
        return glyphkiln::newString(p);
    }
    // Every glyph image of the string, top line first.
    static std::vector<nk::ImagePtr> glyphs(const BitmapString& s) {
        std::vector<nk::ImagePtr> out;
        // childAt counts from 1, and stopping short of numChildren skips the box rectangle at the
        // end. With no children the condition fails at once and the result is empty.
        for (std::size_t i = 1; i < s.numChildren(); ++i) {
            auto line = std::static_pointer_cast<nk::Group>(s.childAt(i));
            // Child 1 of a line is its strut, so the words begin at 2; an empty line adds nothing.
            for (std::size_t w = 2; w <= line->numChildren(); ++w)
                for (auto& g : std::static_pointer_cast<nk::Group>(line->childAt(w))->children())
                    out.push_back(std::static_pointer_cast<nk::Image>(g));
        }
        return out;
    }
};

TEST_F(BitmapStrings, ChildrenAreTheLinesThenTheBoxRectangle) {
    ASSERT_TRUE(font);
    auto s = make("A\n\nB");
    // Three lines, the middle one empty, and the box rectangle make four.
    ASSERT_EQ(s->numChildren(), 4u);
    auto empty = std::static_pointer_cast<nk::Group>(s->childAt(2));
    EXPECT_EQ(empty->numChildren(), 1u);  // only its strut
    EXPECT_FALSE(empty->childAt(1)->isVisible());
    EXPECT_FALSE(s->childAt(4)->isVisible());
    // Line 3 stands 2 line heights (30) below line 1 at scale 1.
    EXPECT_DOUBLE_EQ(s->childAt(3)->y() - s->childAt(1)->y(), 60);
}

TEST_F(BitmapStrings, FontSizeOfBasePlusOneDrawsGlyphsAtScaleOne) {
    EXPECT_DOUBLE_EQ(glyphs(*make("A", 27))[0]->xScale(), 1.0);
    glyphkiln::StringParams p;
    p.font = font;
    p.text = "A";
    EXPECT_DOUBLE_EQ(glyphs(*glyphkiln::newString(p))[0]->xScale(), 25.0 / 26.0);  // no size: the base
}

TEST_F(BitmapStrings, AnEqualTextDoesNoLayoutAndSizeLaysOutAgain) {
    auto s = make("AB");
    auto first = s->childAt(1);
    std::size_t layouts = s->layoutCount();
    s->setText("AB");
    EXPECT_EQ(s->layoutCount(), layouts);
    // The same group object is still there, so the equal text did not rebuild the parts either.
    EXPECT_EQ(s->childAt(1), first);
    s->setSize(53);
    // Size 53 gives 52 / 26 = 2, reached with exactly one more layout.
    EXPECT_EQ(s->layoutCount(), layouts + 1);
    EXPECT_DOUBLE_EQ(glyphs(*s)[0]->xScale(), 2.0);
}

TEST_F(BitmapStrings, ARemovedStringTakesANewTextWithoutShowingIt) {
    auto s = make("AB\nA");
    // The shared pointer keeps the string object alive after it leaves the stage, so the calls
    // below are still valid on it.
    s->removeSelf();
    s->setText("ABAB");
    EXPECT_EQ(s->text(), "ABAB");
    EXPECT_EQ(s->numChildren(), 0u);  // its parts went with it
}

TEST_F(BitmapStrings, ColourBlendModeAnchorAndScaleSurviveANewText) {
    auto s = make("AB");
    s->setFillColor(nk::Color{1, 0, 0, 1});
    s->setBlendMode(nk::BlendMode::Add);
    for (auto& g : glyphs(*s)) EXPECT_EQ(g->blendMode(), nk::BlendMode::Add);
    s->setAnchor(0, 0);
    s->setScale(2, 2);
    // The new text has three glyphs where the old had two, so at least one image must take up the
    // colour and blend mode without having been there when they were set.
    s->setText("BAV");
    for (auto& g : glyphs(*s)) {
        EXPECT_EQ(g->tint(), (nk::Color{1, 0, 0, 1}));
        EXPECT_EQ(g->blendMode(), nk::BlendMode::Add);
    }
    EXPECT_DOUBLE_EQ(s->anchorX(), 0);
    EXPECT_DOUBLE_EQ(s->xScale(), 2);
    EXPECT_DOUBLE_EQ(s->localBounds().xMin, 0);
    EXPECT_DOUBLE_EQ(s->localBounds().yMin, 0);
}

TEST_F(BitmapStrings, AnchorPlacesTheWholeBlock) {
    auto s = make("AB\nABAB");
    // No anchor has been set, so this checks the default: the block is centred on the origin and
    // its opposite edges cancel out.
    nk::Bounds centred = s->localBounds();
    EXPECT_NEAR(centred.xMin + centred.xMax, 0, 1e-9);
    EXPECT_NEAR(centred.yMin + centred.yMax, 0, 1e-9);
    s->setAnchor(1, 1);
    EXPECT_NEAR(s->localBounds().xMax, 0, 1e-9);
    EXPECT_NEAR(s->localBounds().yMax, 0, 1e-9);
    // The fourth glyph has its pen at 3 * 12 = 36, plus offset 1 and width 10 gives 47. The width
    // counts from the line's origin, not from the first glyph's edge at 1.
    EXPECT_DOUBLE_EQ(s->width(), 47);  // the wider line: 4 glyphs, 1..47
}

// The string drawn headless: every glyph of the fixture font is a solid box,
// so pixel samples show where each glyph landed.
TEST_F(BitmapStrings, DrawnGlyphsShowInAHeadlessScreenshot) {
    // The backdrop is created before the string so that it lies beneath it. Its blue of 0.5 comes
    // out as 128 in the samples.
    auto back = nk::place(nullptr, nk::Rect::create(480, 320));
    back->setPosition(240, 160);
    back->setFillColor(nk::Color{0, 0, 0.5f, 1});
    auto s = make("AV\nW.i", 53);  // scale 2
    s->setAnchor(0, 0);
    s->setPosition(100, 100);
    s->setFillColor(nk::Color{1, 1, 0, 1});
    auto& renderer = runtime.service<nk::Renderer>();

    // Line 1: A at pen 0 + xoffset 1 -> x 2..22; V kerned -2: 2 + 24 - 4 = 22..42.
    // Glyph tops: yoffset 8 -> 16 below the line top; 36 high.
    EXPECT_EQ(renderer.pixelAt(100 + 3, 100 + 17), argb(255, 255, 0));
    // A covers y 16..52 below the line top, so this sample lies just inside its lower right
    // corner.
    EXPECT_EQ(renderer.pixelAt(100 + 21, 100 + 51), argb(255, 255, 0));
    EXPECT_EQ(renderer.pixelAt(100 + 1, 100 + 17), argb(0, 0, 128));   // left of A
    EXPECT_EQ(renderer.pixelAt(100 + 10, 100 + 14), argb(0, 0, 128));  // above A
    EXPECT_EQ(renderer.pixelAt(100 + 23, 100 + 30), argb(255, 255, 0));  // V starts at 22
    EXPECT_EQ(renderer.pixelAt(100 + 43, 100 + 30), argb(0, 0, 128));    // and ends at 42
    // Line 2, 60 lower: W 0..28, "." at 28 + 2 = 30..38 from 44 down, i at 30 + 12 + 2 = 44..52.
    EXPECT_EQ(renderer.pixelAt(100 + 1, 160 + 17), argb(255, 255, 0));
    // The samples at 45 and 40 lie on either side of the dot's top edge at 44, which pins its
    // yoffset of 22 at scale 2.
    EXPECT_EQ(renderer.pixelAt(100 + 31, 160 + 45), argb(255, 255, 0));
    EXPECT_EQ(renderer.pixelAt(100 + 31, 160 + 40), argb(0, 0, 128));  // above the dot
    EXPECT_EQ(renderer.pixelAt(100 + 45, 160 + 17), argb(255, 255, 0));
    EXPECT_EQ(renderer.pixelAt(100 + 53, 160 + 17), argb(0, 0, 128));

    auto file = std::filesystem::path(runtime.directory(nk::Directory::Documents)) / "bitmap-text.png";
    EXPECT_TRUE(renderer.saveScreenshot(file));
}

}  // namespace
