// In a window an image is held once, as the window's texture: a drawn bitmap
// gives up its own pixels unless it asked to keep them; headless drawing
// keeps them, since it draws from them.
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

// Draws both bitmaps once during construction, so a test can check what a finished frame left of
// their pixels.
struct DrawnImages {
    std::shared_ptr<nk::Bitmap> plain = nk::Bitmap::filled(64, 32, nk::Color{1, 0, 0, 1});
    std::shared_ptr<nk::Bitmap> kept = nk::Bitmap::filled(16, 16, nk::Color{0, 1, 0, 1});

    explicit DrawnImages(nk::Runtime& runtime) {
        // Has to come before the draw below, since drawing in a window is what gives the pixels
        // up.
        kept->keepPixels();
        // Both images share one position and size, and kept is placed last, so it covers plain.
        for (const auto& bitmap : {plain, kept}) {
            auto image = nk::place(nullptr, std::make_shared<nk::Image>(bitmap, 40, 20));
            image->setPosition(240, 160);
        }
        runtime.service<nk::Renderer>().draw();
    }
};

TEST(WindowTextures, ADrawnBitmapGivesUpItsPixelsUnlessItKeepsThem) {
    if (!testsupport::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    DrawnImages images(session.runtime());

    EXPECT_FALSE(images.plain->hasPixels());
    EXPECT_EQ(images.plain->width(), 64) << "the size stays for layout and texture accounting";
    EXPECT_EQ(images.plain->height(), 32);
    EXPECT_THROW(images.plain->pixel(0, 0), nk::Error) << "a read that did not ask to keep the pixels";
    ASSERT_TRUE(images.kept->hasPixels());
    // Alpha is the highest byte, then red, green and blue: this is opaque green.
    EXPECT_EQ(images.kept->pixel(3, 3), 0xff00ff00u);
    // Four bytes per pixel for both textures, (2048 + 256) * 4 = 9216, whether or not the bitmap
    // kept its own copy.
    EXPECT_EQ(session.runtime().service<nk::Renderer>().textureMemory(), (64u * 32 + 16 * 16) * 4);
    // The mask drops alpha; green is the colour of the image on top.
    EXPECT_EQ(session.runtime().service<nk::Renderer>().pixelAt(240, 160) & 0xffffffu, 0x00ff00u)
        << "the window still draws both from their textures";
}

TEST(WindowTextures, HeadlessDrawingKeepsThePixelsItDrawsFrom) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // The same two bitmaps without a window: even the one that never asked to keep its pixels
    // still has them.
    DrawnImages images(runtime);
    EXPECT_TRUE(images.plain->hasPixels());
    EXPECT_EQ(images.plain->pixel(0, 0), 0xffff0000u);
}

}  // namespace
