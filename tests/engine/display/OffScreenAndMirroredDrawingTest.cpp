// What drawing leaves out (objects wholly off the screen, never one that
// shows a pixel) and how it draws mirrored images (flipped blits, the pixels
// of the same quad drawn as triangles).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/display/Image.hpp"
#include "engine/display/ParticleEmitter.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"

namespace {

constexpr std::uint32_t kBlack = 0xff000000u;

class OffScreenAndMirrored : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Renderer& renderer = runtime.service<nk::Renderer>();

    // 8 x 4 pixels: the left half red, the right half blue.
    static std::shared_ptr<nk::Bitmap> halves() {
        auto b = nk::Bitmap::filled(8, 4, {1, 0, 0, 1});
        SDL_Surface* s = nk::surfaceOf(*b);
        SDL_Rect right{4, 0, 4, 4};
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        return b;
    }
    static std::shared_ptr<nk::Image> image(nk::Group* parent, double x, double y, double w = 20, double h = 20) {
        auto i = nk::place(parent, std::make_shared<nk::Image>(halves(), w, h));
        i->setPosition(x, y);
        return i;
    }
    nk::DrawCounts draw() {
        renderer.draw();
        return renderer.lastDrawCounts();
    }
    std::uint32_t pixel(int x, int y) { return renderer.capture()->pixel(x, y); }
};

struct EdgeCase {
    const char* name;
    double x, y, rotation;
    bool skipped;
    int seenX, seenY;  // a pixel it shows when drawn
};

class OffScreenEdges : public OffScreenAndMirrored, public ::testing::WithParamInterface<EdgeCase> {};

// A 20 x 20 image about its centre, against the 480 x 320 screen.
TEST_P(OffScreenEdges, OnlyWhatCannotShowIsSkipped) {
    const EdgeCase& c = GetParam();
    auto i = image(nullptr, c.x, c.y);
    i->setRotation(c.rotation);
    auto counts = draw();
    EXPECT_EQ(counts.skipped, c.skipped ? 1u : 0u);
    EXPECT_EQ(counts.drawn, c.skipped ? 0u : 1u);
    if (!c.skipped && c.seenX >= 0) {
        EXPECT_NE(pixel(c.seenX, c.seenY), kBlack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OffScreenEdges,
    ::testing::Values(EdgeCase{"LeftOfTheScreen", -11.5, 160, 0, true, -1, 0},
                      EdgeCase{"OverTheLeftEdge", -8.5, 160, 0, false, 0, 160},
                      EdgeCase{"BelowTheScreen", 240, 331.5, 0, true, -1, 0},
                      EdgeCase{"OverTheBottomEdge", 240, 328.5, 0, false, 240, 319},
                      EdgeCase{"RightOfTheScreen", 491.5, 160, 0, true, -1, 0},
                      EdgeCase{"WithinAPixelAbove", 240, -10.5, 0, false, -1, 0},
                      // Turned, its bounds reach the screen though its corners may not: drawn.
                      EdgeCase{"TurnedOverTheLeftEdge", -12, 160, 45, false, 0, 160}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(OffScreenAndMirrored, AGroupOffTheScreenIsSkippedWholeOnlyWhenItsBoundsAreExact) {
    auto exact = nk::place(nullptr, nk::Group::create());
    image(exact.get(), -100, 100);
    image(exact.get(), -60, 150);
    EXPECT_EQ(draw().skipped, 1u);

    // An emitter draws beyond its bounds: its group is walked, the images in it skipped one by one.
    auto loose = nk::place(nullptr, nk::Group::create());
    image(loose.get(), -100, 100);
    image(loose.get(), -60, 150);
    nk::place(loose.get(), nk::ParticleEmitter::create(nk::EmitterParams{}, nk::Bitmap::filled(2, 2, {1, 1, 1, 1})))
        ->setPosition(-100, 100);
    EXPECT_EQ(draw().skipped, 1u + 2u);
}

TEST_F(OffScreenAndMirrored, WhatMovesOnScreenInsideASkippedGroupIsDrawn) {
    auto group = nk::place(nullptr, nk::Group::create());
    auto inside = image(group.get(), -100, 100);
    image(group.get(), -60, 150);
    draw();
    ASSERT_FALSE(runtime.service<nk::Stage>().root().needsRedraw());
    inside->setX(240);
    EXPECT_TRUE(runtime.service<nk::Stage>().root().needsRedraw()) << "the move must reach the stage";
    EXPECT_EQ(draw().skipped, 1u);
    EXPECT_NE(pixel(240, 100), kBlack);
}

// A mirrored image is its upright self flipped, pixel for pixel, at any
// fractional place and scale (drawn as triangles it came out a pixel larger or
// smaller than the upright one at some places).
TEST_F(OffScreenAndMirrored, AMirroredImageIsItsUprightSelfFlipped) {
    struct Case {
        double scaleX, scaleY;
    };
    for (Case c : {Case{-1, 1}, Case{1, -1}, Case{-1, -1}, Case{-0.55, 1}, Case{1.3, -0.7}}) {
        SCOPED_TRACE(testing::Message() << c.scaleX << " x " << c.scaleY);
        auto upright = image(nullptr, 100.3, 150.3, 40, 20);
        upright->setScale(std::abs(c.scaleX), std::abs(c.scaleY));
        auto mirrored = image(nullptr, 300.3, 150.3, 40, 20);
        mirrored->setScale(c.scaleX, c.scaleY);
        auto counts = draw();
        EXPECT_EQ(counts.drawn, 2u);
        auto shot = renderer.capture();
        // Both span the same pixels about their centres (100 and 300, 150), the one mirrored.
        int lit = 0;
        for (int y = 120; y < 182; ++y) {
            for (int dx = -40; dx < 40; ++dx) {
                int mx = c.scaleX < 0 ? -1 - dx : dx;
                int my = c.scaleY < 0 ? 300 - 1 - y : y;
                ASSERT_EQ(shot->pixel(300 + mx, my), shot->pixel(100 + dx, y)) << "at " << dx << ", " << y;
                lit += shot->pixel(100 + dx, y) != kBlack;
            }
        }
        EXPECT_GT(lit, 0);
        upright->removeSelf();
        mirrored->removeSelf();
    }
}

}  // namespace
