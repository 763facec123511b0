/*
 * Draws small scenes without a window and compares single pixels, the draw counter and a saved
 * screenshot with what the tree should show. The stage has one pixel per content point, so the
 * coordinates given to objects serve directly as pixel coordinates. Tests change the tree and then
 * ask the renderer, which has to reflect the tree as it stands at that moment. Drawing happens
 * only when something changed since the last capture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/display/Image.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"

namespace {

// Packs an opaque colour as alpha, red, green, blue from the highest byte down. Each component
// must lie in 0..255, or it spills into its neighbour.
std::uint32_t argb(int r, int g, int b) { return 0xff000000u | (r << 16) | (g << 8) | b; }

class HeadlessDrawing : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Stage& stage = runtime.service<nk::Stage>();
    nk::Renderer& renderer = runtime.service<nk::Renderer>();
};

TEST_F(HeadlessDrawing, TheStageIsTheLandscapeContentAreaAtOnePixelPerPoint) {
    EXPECT_EQ(stage.metrics().pixelWidth, 480);
    EXPECT_EQ(stage.metrics().pixelHeight, 320);
    EXPECT_EQ(stage.contentWidth(), 480);
    EXPECT_EQ(stage.contentHeight(), 320);
}

TEST_F(HeadlessDrawing, ShapesImagesGroupsAlphaAndOrderShowInPixelSamples) {
    // Objects are anchored at their centre by default, so the middle of the stage makes this
    // rectangle cover all of it.
    auto back = nk::place(nullptr, nk::Rect::create(480, 320));
    back->setPosition(240, 160);
    back->setFillColor(nk::Color{0, 0, 1, 1});

    auto group = nk::place(nullptr, nk::Group::create());
    group->setPosition(100, 100);
    auto red = nk::place(group.get(), nk::Rect::create(40, 20));
    red->setFillColor(nk::Color{1, 0, 0, 1});
    // Top-left anchored at the group's origin: covers (100..140, 100..120).
    red->setAnchor(0, 0);
    auto half = nk::place(group.get(), nk::Rect::create(10, 10));
    half->setAnchor(0, 0);
    // Relative to the group: the square covers (130..140, 100..110), the upper right corner of the
    // red rectangle.
    half->setPosition(30, 0);
    half->setFillColor(nk::Color{1, 1, 1, 1});
    half->setAlpha(0.5);

    auto img = nk::place(nullptr, std::make_shared<nk::Image>(nk::Bitmap::filled(4, 4, {0, 1, 0, 1}), 20, 20));
    img->setPosition(300, 200);  // centred: 290..310, 190..210

    EXPECT_EQ(renderer.pixelAt(10, 10), argb(0, 0, 255));
    EXPECT_EQ(renderer.pixelAt(105, 105), argb(255, 0, 0));
    // The last pixel inside the red rectangle, below the half-white square, so it is still plain
    // red.
    EXPECT_EQ(renderer.pixelAt(139, 119), argb(255, 0, 0));
    EXPECT_EQ(renderer.pixelAt(141, 105), argb(0, 0, 255));
    std::uint32_t blended = renderer.pixelAt(135, 105);  // white at half over red
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xff), 255, 2);
    // Half of white's 255 over red's green of 0 gives 127.5; the tolerance leaves room for
    // rounding.
    EXPECT_NEAR(static_cast<int>((blended >> 8) & 0xff), 128, 3);
    EXPECT_EQ(renderer.pixelAt(300, 200), argb(0, 255, 0));
    EXPECT_EQ(renderer.pixelAt(289, 200), argb(0, 0, 255));

    // Moving the group moves its children; hiding one uncovers what lies below.
    group->setX(200);
    // With the group at 200 the red rectangle would cover 200..240 and the square covers 230..240,
    // so (205, 105) shows the backdrop and (235, 105) the square alone.
    red->setVisible(false);
    EXPECT_EQ(renderer.pixelAt(105, 105), argb(0, 0, 255));
    std::uint32_t overBlue = renderer.pixelAt(235, 105);  // the half-white square, now over blue
    EXPECT_NEAR(static_cast<int>((overBlue >> 16) & 0xff), 128, 3);
    EXPECT_NEAR(static_cast<int>(overBlue & 0xff), 255, 3);
    EXPECT_EQ(renderer.pixelAt(205, 105), argb(0, 0, 255));
}

TEST_F(HeadlessDrawing, AnUnchangedTreeIsNotDrawnAgain) {
    nk::place(nullptr, nk::Rect::create(10, 10));
    // The first capture draws the new tree, so that the count taken next belongs to a settled one.
    renderer.capture();
    auto before = renderer.drawCount();
    renderer.capture();
    EXPECT_EQ(renderer.drawCount(), before);
    stage.root().childAt(1)->setX(50);
    renderer.capture();
    EXPECT_EQ(renderer.drawCount(), before + 1);
}

TEST_F(HeadlessDrawing, ScreenshotIsAPngOfTheFrame) {
    auto r = nk::place(nullptr, nk::Rect::create(480, 320));
    r->setPosition(240, 160);
    r->setFillColor(nk::Color{1, 0.5f, 0, 1});
    auto file = runtime.directory(nk::Directory::Temporary) / "shot.png";
    ASSERT_TRUE(renderer.saveScreenshot(file));
    auto back = nk::Bitmap::load(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 480);
    EXPECT_EQ(back->height(), 320);
    // PNG is lossless, so the colour can be compared exactly; 0.5 of 255 rounds up to 128.
    EXPECT_EQ(back->pixel(10, 10), argb(255, 128, 0));
}

}  // namespace
