#include <gtest/gtest.h>

#include "engine/transitions/Easing.hpp"
#include "nkquarnlibrary/NKEasing.hpp"

namespace {

using NKEasing::Easing;

const Easing kSine = nk::easing::inOutSine;
const Easing kQuad = nk::easing::inQuad;
const Easing kLinear = nk::easing::linear;

TEST(EasingCombinatorsTest, TheLoopedSineIsARaisedCosineAndAQuarterPhaseShiftsIt) {
    Easing wave = NKEasing::loopEasing(kSine);
    EXPECT_NEAR(wave(0, 1000, 5, 10), 5, 1e-12);
    EXPECT_NEAR(wave(500, 1000, 5, 10), 15, 1e-12);
    EXPECT_NEAR(wave(1000, 1000, 5, 10), 5, 1e-12);
    Easing shifted = NKEasing::phaseFracEasing(wave, 0.25);
    EXPECT_NEAR(shifted(0, 1000, 5, 10), 10, 1e-12);
    EXPECT_NEAR(shifted(250, 1000, 5, 10), 15, 1e-12);
    Easing wrapped = NKEasing::phaseFracEasing(wave, 1.25), negative = NKEasing::phaseFracEasing(wave, -0.75);
    Easing byTime = NKEasing::phaseEasing(wave, 250);
    for (double t : {0.0, 130.0, 400.0, 999.0}) {
        EXPECT_NEAR(wrapped(t, 1000, 5, 10), shifted(t, 1000, 5, 10), 1e-9);
        EXPECT_NEAR(negative(t, 1000, 5, 10), shifted(t, 1000, 5, 10), 1e-9);
        EXPECT_NEAR(byTime(t, 1000, 5, 10), shifted(t, 1000, 5, 10), 1e-9);
    }
}

TEST(EasingCombinatorsTest, ZigZagOfOneEasingIsItsLoop) {
    Easing zig = NKEasing::zigZagEasings(kQuad, kQuad), loop = NKEasing::loopEasing(kQuad);
    for (double t : {0.0, 100.0, 250.0, 500.0, 501.0, 800.0, 1000.0}) {
        EXPECT_DOUBLE_EQ(zig(t, 1000, 2, 4), loop(t, 1000, 2, 4)) << t;
    }
    EXPECT_DOUBLE_EQ(zig(500, 1000, 2, 4), 6);
}

TEST(EasingCombinatorsTest, ConcatenationSwitchesJustAfterTheFraction) {
    Easing both = NKEasing::concatEasingsFrac(kQuad, kLinear);
    EXPECT_DOUBLE_EQ(both(500, 1000, 0, 10), 10);  // the first part's end
    EXPECT_NEAR(both(500.001, 1000, 0, 10), 0, 1e-4);  // the second part's start
    EXPECT_DOUBLE_EQ(both(750, 1000, 0, 10), 5);
    Easing third = NKEasing::concatEasingsFrac(kLinear, kLinear, 0.25);
    EXPECT_DOUBLE_EQ(third(125, 1000, 0, 10), 5);
    EXPECT_DOUBLE_EQ(third(625, 1000, 0, 10), 5);
}

TEST(EasingCombinatorsTest, ReverseAndMirror) {
    Easing reversed = NKEasing::reverseEasing(kQuad), mirrored = NKEasing::mirrorEasing(kQuad);
    EXPECT_DOUBLE_EQ(reversed(250, 1000, 0, 16), kQuad(750, 1000, 0, 16));
    EXPECT_DOUBLE_EQ(mirrored(0, 1000, 0, 16), 16);
    EXPECT_DOUBLE_EQ(mirrored(250, 1000, 0, 16), 15);
    EXPECT_DOUBLE_EQ(mirrored(1000, 1000, 0, 16), 0);
}

TEST(EasingCombinatorsTest, ChoppedPiecesRunFromTheStartToTheEndValue) {
    Easing whole = NKEasing::chopEasing(kSine, 0, 1);
    for (double t : {0.0, 200.0, 700.0, 1000.0}) EXPECT_NEAR(whole(t, 1000, 3, 6), kSine(t, 1000, 3, 6), 1e-9);
    Easing piece = NKEasing::chopEasing(kQuad, 0.5, 1);
    EXPECT_NEAR(piece(0, 1000, 3, 6), 3, 1e-12);
    EXPECT_NEAR(piece(1000, 1000, 3, 6), 9, 1e-12);
    // Quad between 0.5 and 1 is (u^2 - 0.25) / 0.75 of the change, u = 0.5 + t/2.
    EXPECT_NEAR(piece(500, 1000, 3, 6), 3 + 6 * (0.5625 - 0.25) / 0.75, 1e-12);
    Easing fixed = NKEasing::chopEasing1D(kQuad, 0.5, 1, 1000, 3, 6);
    EXPECT_NEAR(fixed(500, 1000, -100, 77), piece(500, 1000, 3, 6), 1e-12);
}

TEST(EasingCombinatorsTest, BezierConstantAndTriangle) {
    EXPECT_DOUBLE_EQ(NKEasing::bezier1D({})(300, 1000, 4, 8), 4);
    EXPECT_DOUBLE_EQ(NKEasing::bezier1D({0.5})(300, 1000, 4, 8), 8);
    EXPECT_DOUBLE_EQ(NKEasing::bezier1D({0, 1})(300, 1000, 4, 10), 7);
    // Quadratic with control points 0, 1, 0: 2u(1 - u).
    EXPECT_DOUBLE_EQ(NKEasing::bezier1D({0, 1, 0})(250, 1000, 0, 8), 3);
    EXPECT_DOUBLE_EQ(NKEasing::bezier1D({0, 0, 0, 1})(500, 1000, 0, 8), 1);
    EXPECT_DOUBLE_EQ(NKEasing::constant(9)(1, 2, 3, 4), 9);
    EXPECT_DOUBLE_EQ(NKEasing::constantFrom(1, 2, 3, 4), 3);
    EXPECT_DOUBLE_EQ(NKEasing::continuousLoop(0, 1000, 1, 4), 1);
    EXPECT_DOUBLE_EQ(NKEasing::continuousLoop(250, 1000, 1, 4), 3);
    EXPECT_DOUBLE_EQ(NKEasing::continuousLoop(500, 1000, 1, 4), 5);
}

}  // namespace
