/*
 * Checks the math helpers against small worked examples: point and distance geometry, rectangle
 * overlap, random draws, numbers and vectors, and operations on single bits. The tests share no
 * state beyond a runtime that is made anew for each, so they can run in any order. Random
 * functions are tested by range, by curve or by frequency, because single draws are not
 * predictable. Bit positions are counted from 1 throughout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKMath.hpp"

namespace {

using namespace NKMath;
using nk::Value;

class MathFunctions : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

// Points on the triangle's border count as inside, while the circle needs a distance strictly
// below the radius: (3, 4) is exactly 5 from the centre and fails.
TEST_F(MathFunctions, PointTestsCountEdgesInsideTriangleButTheCircleLineOutside) {
    Point a{0, 0}, b{10, 0}, c{0, 10};
    EXPECT_TRUE(pPointInTriangle({2, 2}, a, b, c));
    EXPECT_TRUE(pPointInTriangle({5, 0}, a, b, c));   // on an edge
    EXPECT_TRUE(pPointInTriangle({5, 5}, a, b, c));   // on the hypotenuse
    EXPECT_TRUE(pPointInTriangle({10, 0}, a, b, c));  // a corner
    EXPECT_FALSE(pPointInTriangle({6, 6}, a, b, c));
    EXPECT_FALSE(pPointInTriangle({-1, 1}, a, b, c));

    EXPECT_TRUE(pPointInRect({9, 9}, {0, 0}, {10, 0}, {10, 10}, {0, 10}));
    EXPECT_FALSE(pPointInRect({11, 9}, {0, 0}, {10, 0}, {10, 10}, {0, 10}));

    EXPECT_FALSE(pPointInCircle({3, 4}, {0, 0}, 5));  // on the circle
    EXPECT_TRUE(pPointInCircle({3, 3.9}, {0, 0}, 5));
}

TEST_F(MathFunctions, LineSegmentsAndBoxes) {
    EXPECT_DOUBLE_EQ(closestPointOnLineU({5, 3}, {0, 0}, {10, 0}), 0.5);
    // The projection falls at 1.5 times the segment's length and is cut back to its end, (10, 0).
    Point beyond = closestPointOnLineSegment({15, 2}, {0, 0}, {10, 0});
    EXPECT_EQ(beyond.x, 10);
    EXPECT_EQ(beyond.y, 0);
    // The nearest point is the end (0, 0), at distance 5. An endless line would give 4.
    EXPECT_DOUBLE_EQ(distanceToLineSegment({-3, 4}, {0, 0}, {10, 0}), 5);
    // The centre of a 10 x 4 box is 2 from its nearest sides.
    EXPECT_DOUBLE_EQ(distanceToBox({5, 2}, {0, 0}, {10, 0}, {0, 4}, {10, 4}), 2);
    ObjectRect r;
    r.left = 0, r.right = 10, r.top = 0, r.bottom = 4;
    r.v1 = {0, 0}, r.v2 = {10, 0}, r.v3 = {10, 4}, r.v4 = {0, 4};
    // The left side, from v4 back to v1, is 1 away. Without it the answer would be 2, from the top
    // or bottom.
    EXPECT_DOUBLE_EQ(distanceToRect({1, 2}, r), 1);  // the closing side v4-v1 counts
    EXPECT_DOUBLE_EQ(distanceBetweenTwoPoints({1, 1}, {4, 5}), 5);
}

// The fields are the two x limits followed by the two y limits. Limits are compared inclusively,
// so boxes meeting at x = 10 intersect.
TEST_F(MathFunctions, RectanglesSharingOnlyAnEdgeIntersect) {
    EdgeRect a{0, 10, 0, 10};
    EXPECT_TRUE(rectIntersectsRect(a, {10, 20, 0, 10}));
    EXPECT_TRUE(rectIntersectsRect(a, {2, 3, 2, 3}));
    EXPECT_FALSE(rectIntersectsRect(a, {11, 20, 0, 10}));
    EXPECT_FALSE(rectIntersectsRect(a, {0, 10, 11, 20}));
    EXPECT_FALSE(rectIntersectsRect(a, {-5, -1, 0, 10}));
    EXPECT_FALSE(rectIntersectsRect(a, {0, 10, -5, -0.5}));
}

TEST_F(MathFunctions, WeightedPickFollowsTheWeights) {
    // Weights that add up to zero leave nothing to draw, and the result is nil.
    EXPECT_TRUE(drawNumberFromDistribution({{"a", 0}, {"b", 0}}).isNil());
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(drawNumberFromDistribution({{"a", 0}, {"b", 3}}), Value("b"));
    }
    int firsts = 0;
    for (int i = 0; i < 4000; ++i) {
        if (drawNumberFromDistribution({{"a", 1}, {"b", 3}}) == Value("a")) ++firsts;
    }
    // The expected share is 1 / (1 + 3). Over 4000 draws its standard deviation is about 0.007, so
    // the tolerance is more than four times that.
    EXPECT_NEAR(firsts / 4000.0, 0.25, 0.03);

    auto records = nk::Table::list({nk::Table::record({{"number", "admob"}, {"freq", 0}}),
                                    nk::Table::record({{"number", "chartboost"}, {"freq", 2}})});
    EXPECT_EQ(drawNumberFromDistribution(records), Value("chartboost"));
}

TEST_F(MathFunctions, RandomDrawsStayInTheirRanges) {
    for (int i = 0; i < 200; ++i) {
        double n = normalRandom(10, 20);
        EXPECT_GE(n, 10);
        EXPECT_LT(n, 20);
        // With semi-axes 4 and 2, a drawn point must satisfy x * x / 16 + y * y / 4 = 1. Screen y
        // grows downwards, so the upper quadrant has negative y.
        Point p = drawPointOnElipsis(4, 2, 0, kPi / 2, 0);  // first quadrant, y upwards on screen
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.y, 0);
        EXPECT_NEAR(p.x * p.x / 16 + p.y * p.y / 4, 1, 1e-9);
    }
    // An angle range from 0 to 0 removes the randomness: the point (4, 0) is turned onto the y
    // axis. The absolute value leaves the direction of the turn open.
    Point q = drawPointOnElipsis(4, 2, 0, 0, kPi / 2);  // angle 0 turned a quarter
    EXPECT_NEAR(q.x, 0, 1e-9);
    EXPECT_NEAR(std::fabs(q.y), 4, 1e-9);
}

TEST_F(MathFunctions, NumbersAndVectors) {
    EXPECT_EQ(factorial(0), 1);
    EXPECT_EQ(factorial(1), 1);
    EXPECT_EQ(factorial(5), 120);
    EXPECT_DOUBLE_EQ(kRadiansToDegrees * kDegreesToRadians, 1);
    EXPECT_EQ(nextPrime(0), 2);
    // The result is strictly greater than the argument, even when that is prime. Beyond 113 there
    // is no result, so callers must handle an empty optional.
    EXPECT_EQ(nextPrime(2), 3);
    EXPECT_EQ(nextPrime(13), 17);
    EXPECT_EQ(nextPrime(112), 113);
    EXPECT_EQ(nextPrime(113), std::nullopt);

    Point v{3, 4};
    EXPECT_EQ(vectorNorm(v), 5);
    normalizeVector(v);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    Point w{1, 0};
    // The vector is changed in place and returned by reference, so calls can be chained but the
    // old value is lost.
    Point& same = rotateVector(w, kPi / 2);
    EXPECT_EQ(&same, &w);
    EXPECT_NEAR(w.x, 0, 1e-12);
    EXPECT_NEAR(w.y, 1, 1e-12);
}

TEST_F(MathFunctions, BitOperations) {
    // The first flag is the lowest bit: 1 + 4 = 5.
    EXPECT_EQ(bitMask({true, false, true}), 5);
    EXPECT_TRUE(getBit(5, 3));
    EXPECT_FALSE(getBit(5, 2));
    EXPECT_EQ(setBit(5, 2, true), 7);
    EXPECT_EQ(setBit(5, 1, false), 4);
    EXPECT_EQ(xorBit(5, 1, true), 4);
    EXPECT_EQ(xorBit(5, 2, true), 7);
    EXPECT_EQ(andBit(5, 3, false), 1);
    EXPECT_EQ(andBit(5, 3, true), 5);
    EXPECT_EQ(orBit(4, 1, true), 5);
    // The bit becomes 1 when it equals the flag and 0 otherwise. Bit 2 of 5 is 0, so false sets it
    // and gives 7, while true leaves 5.
    EXPECT_EQ(xandBit(5, 1, true), 5);
    EXPECT_EQ(xandBit(5, 2, true), 5);
    EXPECT_EQ(xandBit(5, 2, false), 7);
    // The function's result replaces the bit at position 16, which is worth 2 to the power 15.
    EXPECT_EQ(modifyBit([](int, bool) { return 1; }, 0, 16, false), 32768);
}

TEST_F(MathFunctions, BitRangeWalksPositionsAndChecksItsArguments) {
    using Range = std::vector<std::pair<int, bool>>;
    // A single index is the last one, with the walk starting at 1. Given two, they are first and
    // last, both included.
    EXPECT_EQ(bitRange(5, 3), (Range{{1, true}, {2, false}, {3, true}}));
    EXPECT_EQ(bitRange(5, 2, 3), (Range{{2, false}, {3, true}}));
    auto message = [](auto f) {
        try {
            f();
        } catch (const nk::Error& e) {
            return std::string(e.what());
        }
        // Without an exception the text is empty, which matches none of the expected messages.
        return std::string();
    };
    EXPECT_EQ(message([] { bitRange(5, 3, 2); }), "NKMath : bitRange : ERROR : index interval [3,2] is empty.");
    EXPECT_EQ(message([] { bitRange(5, "a", 2); }),
              "NKMath : bitRange : ERROR : type error in argument firstIndex : expected number, got \"a\" instead.");
    EXPECT_EQ(message([] { bitRange(5, Value()); }),
              "NKMath : bitRange : ERROR : type error in argument lastIndex : expected number, got nil instead.");
}

}  // namespace
