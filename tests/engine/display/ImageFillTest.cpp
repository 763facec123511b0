/*
 * Checks how an image fill lies inside a shape for each wrap mode, offset and scale, by sampling
 * single pixels. Every test works on the same strip, filled with an image that is half red and
 * half blue, so one colour tells which part of which copy lies at a point. The offset and scale
 * are reached as named numbers, which is also the way transitions change them. These names exist
 * only while the shape has an image fill.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/transitions/Transitions.hpp"

namespace {

// Pixel values with alpha in the highest byte, then red, green and blue. Black is what a pixel
// shows where nothing is drawn.
constexpr std::uint32_t kRed = 0xffff0000u, kBlue = 0xff0000ffu, kBlack = 0xff000000u;

// 20 x 10 pixels: the left half red, the right half blue.
std::shared_ptr<nk::Bitmap> halves() {
    // The surface is not freed here; it is handed over to the bitmap that adoptSurface returns.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect left{0, 0, 10, 10}, right{10, 0, 10, 10};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    return nk::adoptSurface(s);
}

class ImageFillDrawing : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Renderer& renderer = runtime.service<nk::Renderer>();

    // An 80 x 10 strip from (0, 100); the image spans a quarter of it (20 points), centred.
    std::shared_ptr<nk::Rect> strip(nk::TextureWrap wrap) {
        auto r = nk::place(nullptr, nk::Rect::create(80, 10));
        r->setAnchor(0, 0);
        r->setPosition(0, 100);
        // Only the horizontal wrap varies; vertically the image fills the strip's height exactly
        // once.
        nk::TextureDefaults defaults{wrap, nk::TextureWrap::ClampToEdge};
        auto fill = nk::ImageFill::of(halves(), defaults);
        // A quarter of 80 points is 20, the image's own width in pixels, so each half of a copy is
        // 10 points wide.
        fill.scaleX = 0.25;
        r->setImageFill(fill);
        return r;
    }
};

struct Sample {
    nk::TextureWrap wrap;
    double offset;
    double x;
    std::uint32_t expected;
    const char* name;
};

// Joins the strip and renderer of the fixture with one table row per test.
class ImageFillSamples : public ImageFillDrawing, public ::testing::WithParamInterface<Sample> {};

// The centred copy covers x 30..50 (red 30..40); copies of a repeating fill
// lie every 20 points, mirrored ones turn every other copy round; a clamped
// fill stretches the edge columns outwards. An offset of 0.5 moves it 10 right.
const Sample kSamples[] = {
    {nk::TextureWrap::Repeat, 0, 35, kRed, "RepeatCentre"},
    {nk::TextureWrap::Repeat, 0, 45, kBlue, "RepeatCentreRight"},
    {nk::TextureWrap::Repeat, 0, 15, kRed, "RepeatCopyLeft"},
    {nk::TextureWrap::Repeat, 0, 65, kBlue, "RepeatCopyRight"},
    {nk::TextureWrap::Repeat, 0.5, 35, kBlue, "RepeatHalfOffset"},
    {nk::TextureWrap::Repeat, 0.5, 45, kRed, "RepeatHalfOffsetRight"},
    {nk::TextureWrap::Repeat, 1, 35, kRed, "RepeatWholeOffsetLooksTheSame"},
    {nk::TextureWrap::MirroredRepeat, 0, 25, kRed, "MirroredLeftCopyTurned"},
    {nk::TextureWrap::MirroredRepeat, 0, 15, kBlue, "MirroredLeftCopyOuter"},
    {nk::TextureWrap::ClampToEdge, 0, 5, kRed, "ClampLeftEdgeStretched"},
    {nk::TextureWrap::ClampToEdge, 0, 75, kBlue, "ClampRightEdgeStretched"},
    {nk::TextureWrap::ClampToEdge, 0, 35, kRed, "ClampImageItself"},
};

TEST_P(ImageFillSamples, ShowsTheImageWhereTheWrapModePutsIt) {
    const Sample& s = GetParam();
    auto r = strip(s.wrap);
    // Has to come after the fill is set, since the property belongs to it. With 0.5 the centred
    // copy moves to 40..60, and x 35 falls into the blue half of the copy before it, 20..40.
    r->setNumber("fillX", s.offset);
    EXPECT_EQ(renderer.pixelAt(static_cast<int>(s.x), 105), s.expected);
}

// The row's name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Wraps, ImageFillSamples, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageFillDrawing, ScaleAndOffsetAreNumericPropertiesThatTransitionsTween) {
    auto r = strip(nk::TextureWrap::Repeat);
    double v = 0;
    ASSERT_TRUE(r->getNumber("fillScaleX", v));
    EXPECT_EQ(v, 0.25);
    runtime.service<nk::Transitions>().to(r, nk::TransitionParams{}.set("fillX", 0.5));
    runtime.runFor(250);
    ASSERT_TRUE(r->getNumber("fillX", v));
    // Halfway through the transition the offset is half of its target of 0.5. The further 300 ms
    // carry it past the end, where x 35 is blue as in the table.
    EXPECT_NEAR(v, 0.25, 0.02);
    runtime.runFor(300);
    EXPECT_EQ(renderer.pixelAt(35, 105), kBlue);
    // A colour takes the image's place, and the fill properties go with it.
    r->setFillColor(nk::Color{0, 0, 0, 1});
    EXPECT_FALSE(r->getNumber("fillX", v));
    EXPECT_EQ(renderer.pixelAt(35, 105), kBlack);
}

TEST_F(ImageFillDrawing, AScaleOfZeroOrNotANumberDrawsNothing) {
    // NaN fails every ordinary comparison, so a test for zero or less would not catch it; it needs
    // its own case.
    for (double bad : {0.0, std::nan("")}) {
        auto r = strip(nk::TextureWrap::Repeat);
        r->setNumber("fillScaleX", bad);
        EXPECT_EQ(renderer.pixelAt(35, 105), kBlack) << bad;
        // The strips of both rounds lie in the same place, so the first must go before the second
        // is sampled.
        r->removeSelf();
    }
}

}  // namespace
