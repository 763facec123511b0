/*
 * Checks images from the file on disk to the drawn pixel: which resolution variant is chosen, how
 * decoded files are shared and kept, how sheet frames are placed and scaled, and how tint,
 * gradient, blend mode and mask change the result. Tests write their own PNG files into private
 * resources and load them back by name. Sizes and positions are in content points, whatever the
 * resolution of the pixels behind them.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/ImageFiles.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/support/PrivateResources.hpp"

namespace {

std::uint32_t argb(int r, int g, int b) { return 0xff000000u | (r << 16) | (g << 8) | b; }

class Images : public ::testing::Test {
protected:
    // Private resources let the tests write image files where the runtime looks up resources by
    // name.
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    void writePng(const std::string& name, int w, int h, nk::Color c) {
        auto b = nk::Bitmap::filled(w, h, c);
        IMG_SavePNG(nk::surfaceOf(*b), runtime.pathForFile(name, nk::Directory::Resource).c_str());
    }
};

TEST_F(Images, FileChoiceFollowsTheContentScale) {
    writePng("bg.png", 4, 4, {1, 0, 0, 1});
    writePng("bg-ipad.png", 8, 8, {0, 1, 0, 1});
    writePng("bg-ipadhd.png", 16, 16, {0, 0, 1, 1});
    writePng("only.png", 4, 4, {1, 0, 0, 1});
    auto base = runtime.pathForFile("bg.png", nk::Directory::Resource);
    struct Case {
        double scale;
        const char* file;
        double factor;
    };
    // The values sit on both sides of each step: a variant is taken from 1.5 and from 4 upwards,
    // and the largest serves all scales beyond. The factor tells how many of the file's pixels
    // make up one of the base image's.
    for (Case c : {Case{1, "bg.png", 1}, Case{1.49, "bg.png", 1}, Case{1.5, "bg-ipad.png", 2}, Case{3.9, "bg-ipad.png", 2},
                   Case{4, "bg-ipadhd.png", 4}, Case{6, "bg-ipadhd.png", 4}}) {
        auto [file, factor] = nk::chooseImageFile(base, c.scale);
        EXPECT_EQ(file.filename(), c.file) << c.scale;
        EXPECT_EQ(factor, c.factor) << c.scale;
    }
    // No variant file: the base file at any scale.
    EXPECT_EQ(nk::chooseImageFile(runtime.pathForFile("only.png", nk::Directory::Resource), 4).first.filename(),
              "only.png");
}

TEST_F(Images, AFileImageTakesItsSizeInPointsAndIsSharedWhileHeld) {
    writePng("box.png", 6, 3, {1, 0, 0, 1});
    auto natural = nk::Image::fromFile("box.png");
    ASSERT_TRUE(natural);
    EXPECT_EQ(natural->width(), 6);
    EXPECT_EQ(natural->height(), 3);
    auto sized = nk::Image::fromFile("box.png", 60, 30);
    EXPECT_EQ(sized->width(), 60);
    EXPECT_EQ(nk::Image::fromFile("missing.png"), nullptr);
    auto a = runtime.service<nk::ImageFiles>().load("box.png");
    auto b = runtime.service<nk::ImageFiles>().load("box.png");
    // Both results are still held here, so the second load has to return the same bitmap and not
    // an equal copy.
    EXPECT_EQ(a.bitmap, b.bitmap);

    nk::place(nullptr, sized)->setPosition(100, 100);
    // At 60 x 30 the image covers (70..130, 85..115). In its natural size of 6 x 3 it would not
    // reach this pixel, so the sample proves the given size is used.
    EXPECT_EQ(runtime.service<nk::Renderer>().pixelAt(80, 90), argb(255, 0, 0));
}

// A screen built again finds its resource images still decoded; the oldest go
// once the kept pixels pass the budget, and files of the writable directories,
// which may change, are read again.
TEST_F(Images, ResourceImagesStayDecodedAfterTheirLastHolderWithinTheBudget) {
    constexpr int kSide = 8;  // 256 bytes of pixels
    // An instance of its own, so the counters start at zero. The budget of 512 bytes holds exactly
    // two of these images.
    nk::ImageFiles files(runtime, 2 * kSide * kSide * 4);
    writePng("a.png", kSide, kSide, {1, 0, 0, 1});
    writePng("b.png", kSide, kSide, {0, 1, 0, 1});
    writePng("c.png", kSide, kSide, {0, 0, 1, 1});
    // The bitmap's last holder here ends with the lambda, so whatever survives is kept by the
    // cache alone. A missing image gives 0, which no opaque pixel equals.
    auto loadAndDrop = [&](const char* name, nk::Directory dir = nk::Directory::Resource) {
        auto bitmap = files.load(name, dir).bitmap;
        return bitmap ? bitmap->pixel(0, 0) : 0u;
    };

    loadAndDrop("a.png");
    loadAndDrop("b.png");
    EXPECT_EQ(files.decodes(), 2u);
    // Besides proving the reuse, this makes a the more recently loaded of the two, which is why b
    // is the one to go when c arrives.
    loadAndDrop("a.png");
    EXPECT_EQ(files.decodes(), 2u) << "kept, though nothing held it";
    EXPECT_EQ(files.keptBytes(), 2u * kSide * kSide * 4);

    loadAndDrop("c.png");  // past the budget: b, loaded longest ago, goes
    EXPECT_EQ(files.keptBytes(), 2u * kSide * kSide * 4);
    loadAndDrop("a.png");
    // Still 3: a was kept and only c was decoded. Loading b next does need a new decode.
    EXPECT_EQ(files.decodes(), 3u);
    loadAndDrop("b.png");
    EXPECT_EQ(files.decodes(), 4u);

    auto saved = runtime.pathForFile("saved.png", nk::Directory::Documents);
    // The temporary bitmap lives until the end of the statement, long enough for its surface to be
    // written.
    IMG_SavePNG(nk::surfaceOf(*nk::Bitmap::filled(4, 4, {1, 0, 0, 1})), saved.c_str());
    EXPECT_EQ(loadAndDrop("saved.png", nk::Directory::Documents), argb(255, 0, 0));
    IMG_SavePNG(nk::surfaceOf(*nk::Bitmap::filled(4, 4, {0, 0, 1, 1})), saved.c_str());
    EXPECT_EQ(loadAndDrop("saved.png", nk::Directory::Documents), argb(0, 0, 255)) << "the new file, not the old pixels";
}

TEST_F(Images, ATrimmedFrameIsDrawnWhereItLiesInItsUntrimmedRectangle) {
    // A 20 x 20 frame of which only the 10 x 10 lower-right quarter was kept.
    nk::SheetFrame f{0, 0, 10, 10, nk::SheetFrame::Trim{10, 10, 20, 20}};
    auto sheet = std::make_shared<nk::ImageSheet>(nk::Bitmap::filled(10, 10, {0, 1, 0, 1}), std::vector{f});
    auto img = nk::place(nullptr, nk::Image::fromSheet(sheet, 1));
    img->setPosition(100, 100);  // the untrimmed frame spans 90..110
    EXPECT_EQ(img->width(), 10);
    nk::Bounds b = img->contentBounds();
    // The kept quarter starts 10 points into the untrimmed frame, at 90 + 10.
    EXPECT_EQ(b.xMin, 100);
    EXPECT_EQ(b.yMax, 110);
    img->setAnchor(0, 0);
    // The anchor applies to the untrimmed frame, which now starts at 100, so the quarter starts at
    // 110. Applied to the trimmed size it would give 100.
    EXPECT_EQ(img->contentBounds().xMin, 110);
    // Frames count from 1, so 2 is past the end of this sheet and gives null.
    EXPECT_EQ(nk::Image::fromSheet(sheet, 2), nullptr);
}

TEST_F(Images, SheetFramesScaleToTheHigherResolutionImage) {
    // The descriptor speaks of a 20 x 10 sheet; the image is twice that.
    std::vector<nk::SheetFrame> frames{{0, 0, 10, 10, {}}, {10, 0, 10, 10, {}}};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    // 40 pixels against a described width of 20 doubles the frame rectangles: frame 2 reads pixels
    // 20..40, the blue half. Unscaled it would read 10..20, which is red. The image's size in
    // points stays 10.
    auto sheet = std::make_shared<nk::ImageSheet>(nk::adoptSurface(s), frames, 20, 10);
    auto img = nk::place(nullptr, nk::Image::fromSheet(sheet, 2));
    img->setPosition(50, 50);
    EXPECT_EQ(img->width(), 10);
    EXPECT_EQ(runtime.service<nk::Renderer>().pixelAt(50, 50), argb(0, 0, 255));
}

TEST_F(Images, TintRotationGradientBlendAndMaskShowInPixels) {
    auto& r = runtime.service<nk::Renderer>();
    auto white = nk::place(nullptr, std::make_shared<nk::Image>(nk::Bitmap::filled(2, 2, {1, 1, 1, 1}), 40, 10));
    white->setPosition(50, 50);
    white->setRotation(90);  // now 10 wide and 40 high
    white->setFillColor(nk::Color{1, 0, 1, 1});
    // Inside only once the image is turned, as it then covers (45..55, 30..70). The next sample,
    // at x 62, lies inside only if it is not.
    EXPECT_EQ(r.pixelAt(50, 66), argb(255, 0, 255));
    EXPECT_EQ(r.pixelAt(62, 50), argb(0, 0, 0));

    auto grad = nk::place(nullptr, nk::Rect::create(100, 100));
    grad->setPosition(200, 100);
    grad->setFillColor(nk::Paint::linear({1, 0, 0, 1}, {0, 0, 1, 1}, nk::Paint::Direction::Down));
    // The samples lie 2 points inside the upper and lower edges, where the gradient is close to,
    // but not exactly, its end colours.
    std::uint32_t top = r.pixelAt(200, 52), bottom = r.pixelAt(200, 148);
    EXPECT_GT((top >> 16) & 0xff, 230u);
    EXPECT_GT(bottom & 0xff, 230u);

    auto add = nk::place(nullptr, nk::Rect::create(20, 20));
    add->setPosition(200, 100);
    add->setFillColor(nk::Color{0, 1, 0, 1});
    add->setBlendMode(nk::BlendMode::Add);
    // Halfway down, the gradient holds about half red and half blue. Adding green must leave both
    // in place, whereas normal blending would cover them.
    std::uint32_t mid = r.pixelAt(200, 100);
    EXPECT_GT((mid >> 8) & 0xff, 240u);  // green added
    EXPECT_GT((mid >> 16) & 0xff, 90u);  // over the gradient's red and blue
    EXPECT_GT(mid & 0xff, 90u);

    auto g = nk::place(nullptr, nk::Group::create());
    auto big = nk::place(g.get(), nk::Rect::create(100, 100));
    big->setPosition(400, 250);
    big->setFillColor(nk::Color{1, 1, 1, 1});
    g->setMask(nk::Mask::fromBitmap(nk::Bitmap::filled(20, 20, {1, 1, 1, 1})));
    // The mask is placed in the group's coordinates and covers (390..410, 240..260). The rectangle
    // spans 350..450, so (420, 250) is dark because of the mask alone.
    g->setMaskX(400);
    g->setMaskY(250);
    EXPECT_EQ(r.pixelAt(405, 255), argb(255, 255, 255));
    EXPECT_EQ(r.pixelAt(420, 250), argb(0, 0, 0));
    g->setMaskX(440);  // moving the mask moves the window onto the rectangle
    EXPECT_EQ(r.pixelAt(440, 250), argb(255, 255, 255));
    EXPECT_EQ(r.pixelAt(405, 255), argb(0, 0, 0));
}

}  // namespace
