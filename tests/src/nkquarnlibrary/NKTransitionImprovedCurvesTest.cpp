/*
 * Tests the named tween curves against a table of expected values, then checks the rules that hold
 * across the set. Each name gives the same curve in two argument orders, and also a partner name.
 * Running the partner from the end value back must retrace the forward run. Unknown names fall
 * back to linear for the value but have no partner.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "nkquarnlibrary/NKTransitionImprovedCurves.hpp"

namespace {

namespace ti = NKTransitionImproved;

// Each curve over start 0, change 1, duration 1: value at a quarter, a half
// and three quarters of the time.
struct CurveCase {
    const char* name;
    // The curve to use for the way back. An "in" curve pairs with its "out" form, while linear and
    // the "inOut" curves are their own partners.
    const char* partner;
    double quarter, half;
};

// Values are shares of the change. For inQuad a quarter of the time gives 0.25 * 0.25 = 0.0625,
// and for outQuad 1 - 0.75 * 0.75 = 0.4375. Elastic and back curves leave the range 0 to 1, so
// values below 0 or above 1 are intended.
const CurveCase kCases[] = {
    {"linear", "linear", 0.25, 0.5},
    {"inQuad", "outQuad", 0.0625, 0.25},
    {"outQuad", "inQuad", 0.4375, 0.75},
    {"inOutQuad", "inOutQuad", 0.125, 0.5},
    {"inCubic", "outCubic", 0.015625, 0.125},
    {"outCubic", "inCubic", 0.578125, 0.875},
    {"inOutCubic", "inOutCubic", 0.0625, 0.5},
    {"inQuart", "outQuart", 0.00390625, 0.0625},
    {"outQuart", "inQuart", 0.68359375, 0.9375},
    {"inOutQuart", "inOutQuart", 0.03125, 0.5},
    {"inQuint", "outQuint", 0.0009765625, 0.03125},
    {"outQuint", "inQuint", 0.7626953125, 0.96875},
    {"inOutQuint", "inOutQuint", 0.015625, 0.5},
    {"inExpo", "outExpo", 0.005524271728019903, 0.03125},
    {"outExpo", "inExpo", 0.8232233047033631, 0.96875},
    {"inOutExpo", "inOutExpo", 0.015625, 0.5},
    {"inSine", "outSine", 0.07612046748871326, 0.2928932188134524},
    {"outSine", "inSine", 0.3826834323650898, 0.7071067811865475},
    {"inOutSine", "inOutSine", 0.1464466094067262, 0.5},
    {"inCirc", "outCirc", 0.031754163448145745, 0.1339745962155614},
    {"outCirc", "inCirc", 0.6614378277661477, 0.8660254037844386},
    {"inOutCirc", "inOutCirc", 0.0669872981077807, 0.5},
    {"inElastic", "outElastic", -0.005524271728019903, -0.015625},
    {"outElastic", "inElastic", 0.9116116523516815, 1.015625},
    {"inOutElastic", "inOutElastic", 0.011969444423734025, 0.5},
    {"inBack", "outBack", -0.06413656250000001, -0.0876975},
    {"outBack", "inBack", 0.8174096875000001, 1.0876975},
    {"inOutBack", "inOutBack", -0.09968184375, 0.5},
    {"inBounce", "outBounce", 0.02734375, 0.234375},
    {"outBounce", "inBounce", 0.47265625, 0.765625},
    {"inOutBounce", "inOutBounce", 0.1171875, 0.5},
};

TEST(TweenCurvesTest, EveryNamedCurveAtItsEndsAndInnerPointsInBothArgumentOrders) {
    // A start other than 0, a negative change and a duration other than 1 expose swapped
    // arguments. inQuad at 50 of 200 gives 10 - 4 * 0.0625 = 9.75.
    const double b = 10, c = -4, d = 200;
    for (const CurveCase& k : kCases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(ti::isCurve(k.name));
        ti::Curve f = ti::curve(k.name);
        nk::easing::Function g = ti::easing(k.name);
        // Both ends must be met exactly, not within the looser tolerance used inside the curve, so
        // that a finished tween rests on its target.
        EXPECT_DOUBLE_EQ(f(0, b, c, d), b);
        EXPECT_DOUBLE_EQ(f(d, b, c, d), b + c);
        EXPECT_NEAR(f(d / 4, b, c, d), b + c * k.quarter, 1e-9);
        EXPECT_NEAR(f(d / 2, b, c, d), b + c * k.half, 1e-9);
        // The second form takes the duration right after the time, the first takes it last. The
        // uneven times 13 and 171 add points the table does not cover.
        for (double t : {0.0, 13.0, d / 4, d / 2, 171.0, d}) EXPECT_DOUBLE_EQ(g(t, d, b, c), f(t, b, c, d));
        EXPECT_EQ(ti::partner(k.name), k.partner);
    }
}

TEST(TweenCurvesTest, ThirtyOneDistinctNamesStartingWithLinear) {
    std::set<std::string> names;
    for (int i = 0; i < ti::kCurveCount; ++i) names.emplace(ti::curveNames()[i]);
    // The set folds duplicates, so a repeated name makes the count fall short. A curve added to
    // the library needs a row in the table as well.
    EXPECT_EQ(names.size(), std::size(kCases));
    EXPECT_EQ(ti::curveNames()[0], "linear");
}

TEST(TweenCurvesTest, NamesOutsideTheTableRunLinearAndHaveNoPartner) {
    // Lookup is exact: a different capital or a bare family name does not match. The fallback at
    // half time gives 2 + 8 / 2 = 6.
    for (const char* name : {"", "easeOutQuad", "InQuad", "bounce"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ti::isCurve(name));
        EXPECT_DOUBLE_EQ(ti::curve(name)(50, 2, 8, 100), 6);
        EXPECT_DOUBLE_EQ(ti::easing(name)(50, 100, 2, 8), 6);
        EXPECT_TRUE(ti::partner(name).empty());
    }
}

TEST(TweenCurvesTest, ElasticCurvesWithZeroChangeStayAtTheStart) {
    for (const char* name : {"inElastic", "outElastic", "inOutElastic"}) {
        // With nothing to travel there must be no swing either, so the result stays at 7 for both
        // ends and the times between.
        for (double t : {0.0, 1.0, 37.5, 50.0, 99.0, 100.0}) EXPECT_DOUBLE_EQ(ti::curve(name)(t, 7, 0, 100), 7) << name;
    }
}

TEST(TweenCurvesTest, APartnerRunFromTheEndBackRetracesTheForwardRun) {
    for (const CurveCase& k : kCases) {
        ti::Curve forward = ti::curve(k.name), back = ti::curve(ti::partner(k.name));
        for (double t : {10.0, 25.0, 60.0, 90.0}) {
            // The way back starts at 5, where the forward run ends, with the change reversed. For
            // inQuad at t = 25 forward gives 2 + 3 * 0.0625 = 2.1875, and outQuad at 75 gives 5 -
            // 3 * 0.9375 = 2.1875.
            EXPECT_NEAR(back(100 - t, 5, -3, 100), forward(t, 2, 3, 100), 1e-9) << k.name << " at " << t;
        }
    }
}

}  // namespace
