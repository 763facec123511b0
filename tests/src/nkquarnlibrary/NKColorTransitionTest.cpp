/*
 * Checks colour transitions by advancing a test runtime by fixed times and comparing the fill with
 * values worked out by hand. A call to colorTransition sets up the change, runtime.frame moves it
 * on, and the fixture's rectangle or a local object shows the result. The last two tests leave the
 * clock alone and drive the parts directly: the proxy handed to the replaceable callback, and the
 * colour record that recolours its target.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKColorTransition.hpp"

namespace {

namespace ct = NKColorTransition;

class ColorTransitionTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::shared_ptr<nk::Rect> rect = nk::Rect::create(10, 10);
    nk::Color fillNow() const { return rect->fill().color; }
};

void expectColor(nk::Color c, double r, double g, double b, double a) {
    EXPECT_NEAR(c.r, r, 1e-5);
    EXPECT_NEAR(c.g, g, 1e-5);
    EXPECT_NEAR(c.b, b, 1e-5);
    EXPECT_NEAR(c.a, a, 1e-5);
}

TEST_F(ColorTransitionTest, WithoutColoursGoesFromOpaqueWhiteToOpaqueBlackInOneSecond) {
    bool done = false;
    ct::colorTransition(rect, std::nullopt, std::nullopt, 1000, 0, nk::easing::linear, [&] { done = true; });
    runtime.frame(250);
    expectColor(fillNow(), 0.75, 0.75, 0.75, 1);
    runtime.frame(750);
    expectColor(fillNow(), 0, 0, 0, 1);
    // The callback is checked after one more frame, so the test does not depend on the end being
    // reported in the same frame that reaches black.
    runtime.frame(16);
    EXPECT_TRUE(done);
}

TEST_F(ColorTransitionTest, TheHitFlashEasesBackToWhite) {
    ct::colorTransition(rect, ct::Color{1, 0.25, 0.25, 1}, ct::Color{1, 1, 1, 1}, 500, 0, nk::easing::inQuad);
    runtime.frame(250);
    // Half the time gives progress 0.5, which inQuad squares to 0.25, so green and blue stand at
    // 0.25 + 0.75 * 0.25 = 0.4375.
    expectColor(fillNow(), 1, 0.25 + 0.75 * 0.25, 0.25 + 0.75 * 0.25, 1);
    runtime.frame(260);
    expectColor(fillNow(), 1, 1, 1, 1);
}

TEST_F(ColorTransitionTest, AlphaMovesOnlyWhenBothColoursHaveOne) {
    ct::colorTransition(rect, ct::Color{1, 0, 0, 0.5}, ct::Color{0, 0, 1}, 100);
    runtime.frame(50);
    // At half time red and blue are both 0.5; the target has no alpha, so alpha keeps the start
    // colour's 0.5.
    expectColor(fillNow(), 0.5, 0, 0.5, 0.5);
    auto other = nk::Rect::create(1, 1);
    ct::colorTransition(other, ct::Color{1, 0, 0}, ct::Color{0, 0, 1, 0.2}, 100);
    runtime.frame(25);
    expectColor(other->fill().color, 0.75, 0, 0.25, 1);  // three channels: the fill stays opaque
}

TEST_F(ColorTransitionTest, AnObjectWithoutFillStillRunsTheTransition) {
    auto group = nk::Group::create();
    bool done = false;
    auto h = ct::colorTransition(group, std::nullopt, std::nullopt, 100, 0, nk::easing::linear, [&] { done = true; });
    runtime.frame(120);
    EXPECT_TRUE(done);
}

TEST_F(ColorTransitionTest, AReplacedCallbackStartsEveryLaterTransition) {
    double argument = 0;
    std::shared_ptr<nk::PropertyTarget> proxy;
    ct::callback() = [&](const std::shared_ptr<nk::PropertyTarget>& p, nk::TransitionParams params, double arg) {
        argument = arg;
        proxy = p;
        EXPECT_EQ(params.time, 300);
        EXPECT_EQ(params.delay, 20);
        return nk::TransitionHandlePtr{};
    };
    ct::colorTransition(rect, ct::Color{0, 0, 0, 1}, ct::Color{1, 1, 1, 1}, 300, 20);
    EXPECT_EQ(argument, 1);
    ASSERT_TRUE(proxy);
    double step = -1;
    // step starts at -1, so reading 0 proves that getNumber wrote the progress, even for a name
    // nobody has set.
    proxy->getNumber("anything", step);
    EXPECT_EQ(step, 0);
    proxy->setNumber("step", 0.5);  // the progress itself: no recolouring
    expectColor(fillNow(), 1, 1, 1, 1);
    // Setting a name other than "step" does recolour: 0.25 of the way from black to white is 0.25
    // in each colour channel.
    proxy->setNumber("colorScale", 0.25);
    expectColor(fillNow(), 0.25, 0.25, 0.25, 1);
    proxy->getNumber("colorScale", step);
    EXPECT_EQ(step, 0.25);
}

TEST_F(ColorTransitionTest, TheColourRecordRecoloursItsTargetChannelByChannel) {
    ct::Transitionable t;
    ct::addFeaturesTo(t, rect);
    EXPECT_EQ(t.colorTransition.color(), (ct::Color{1, 1, 1, 1}));
    t.setColor(0.2, 0.4, 0.6);
    EXPECT_EQ(t.colorTransition.color().size(), 3u);
    EXPECT_FALSE(t.colorTransition.channel(4));
    expectColor(fillNow(), 0.2, 0.4, 0.6, 1);
    t.colorTransition.setChannel(4, 0.5);
    expectColor(fillNow(), 0.2, 0.4, 0.6, 0.5);
    t.colorTransition.setChannel(1, 0.9);
    expectColor(fillNow(), 0.9, 0.4, 0.6, 0.5);
    // Channel 5 lies outside the record and is ignored, so it keeps its four values.
    t.colorTransition.setChannel(5, 0);
    EXPECT_EQ(t.colorTransition.color().size(), 4u);
    EXPECT_DOUBLE_EQ(*t.colorTransition.channel(2), 0.4);
}

}  // namespace
