/*
 * Drives animated labels on a simulated clock and checks where they end up and when their
 * callbacks run. Each test builds a label through make, starts it with a callback that appends a
 * name to a shared list, then moves time forward in exact steps. The list shows both that a
 * callback ran and how often, while position, scale and alpha show how far the animation got. Time
 * passes only through the runtime, so a check between two runs sees a fixed moment.
 */
#include <string>
#include <vector>

#include "engine/core/ModuleLoader.hpp"
#include "nkquarnlibrary/NKAnimatedLabel.hpp"
#include "tests/support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::Value;
using NKAnimatedLabel::AnimatedLabelPtr;

class AnimatedLabelTest : public testsupport::ControlsHarness {
protected:
    std::vector<std::string> calls;

    // Steps of 1 ms let a test stop at 499 ms, find no callback yet, and see it arrive in the very
    // next step.
    void runMs(double ms) { runtime.runFor(ms, 1); }
    static Value plainStyle() {
        return Value(Table::record({{"font", "Helvetica"}, {"size", 12}, {"color", Table::list({1, 1, 1})}}));
    }
    // The test style sheet holds no text style 1, so every label is given a style table.
    AnimatedLabelPtr make(nk::TablePtr params = nullptr) {
        // A caller's table is completed in place, so a style that it already carries wins over the
        // plain one.
        if (!params) params = Table::make();
        if (!params->has("defaultStyle")) params->set("defaultStyle", plainStyle());
        return onStage(NKAnimatedLabel::create(params));
    }
    std::function<void()> note(std::string name) {
        return [this, name] { calls.push_back(name); };
    }
    // The rise is relative and the rest absolute: a label started at y 200 must end at 180, with
    // both scales at 1.2 and alpha at 0.
    static void expectEnd(const AnimatedLabelPtr& l, double startY) {
        EXPECT_NEAR(l->y(), startY - 20, 1e-6);
        EXPECT_NEAR(l->xScale(), 1.2, 1e-6);
        EXPECT_NEAR(l->yScale(), 1.2, 1e-6);
        EXPECT_NEAR(l->alpha(), 0, 1e-6);
    }
};

TEST_F(AnimatedLabelTest, ANewLabelIsCentredWithOnlyItsTextAndAShadowSitsBehindIt) {
    // The content centre as it stands when the defaults are first taken.
    runtime.setGlobal("centerX", 240);
    runtime.setGlobal("centerY", 160);
    auto plain = make();
    EXPECT_EQ(plain->x(), 240);
    EXPECT_EQ(plain->y(), 160);
    EXPECT_EQ(plain->numChildren(), 1u);
    EXPECT_FALSE(plain->shadow());

    // The label's own position is 10, 20, but the children are placed relative to it: the text
    // stays at 0 and the shadow is shifted by -1, 1.
    auto shadowed = make(Table::record({{"label", "+50"}, {"shadowStyle", plainStyle()}, {"x", 10}, {"y", 20}}));
    ASSERT_EQ(shadowed->numChildren(), 2u);
    EXPECT_EQ(shadowed->childAt(1), shadowed->shadow());
    EXPECT_EQ(shadowed->shadow()->x(), -1);
    EXPECT_EQ(shadowed->shadow()->y(), 1);
    EXPECT_EQ(shadowed->text()->x(), 0);

    EXPECT_NE(failure([] { NKAnimatedLabel::create(Table::record({{"defaultStyle", "NoSuchStyle"}})); }), "");
}

TEST_F(AnimatedLabelTest, PlayEndsRaisedGrownAndClearAfter500MsAndCallsBackOnce) {
    auto l = make(Table::record({{"x", 100}, {"y", 200}}));
    l->play(note("done"));
    runMs(499);
    EXPECT_TRUE(calls.empty());
    runMs(1);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
    expectEnd(l, 200);
    runMs(1000);
    l->stop();  // idle: nothing waits
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AnimatedLabelTest, APauseHoldsTheProgressAndTheAnimationEndsTheRestAfterResume) {
    auto l = make(Table::record({{"y", 200}}));
    l->play(note("done"));
    runMs(200);
    l->pause();
    // The wait is far longer than the 300 ms left, so an animation that kept counting while paused
    // would have called back here.
    runMs(1000);
    EXPECT_TRUE(calls.empty());
    l->resume();
    // 200 ms before the pause and 299 after it make 499, one short of the end.
    runMs(299);
    EXPECT_TRUE(calls.empty());
    runMs(1);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
    expectEnd(l, 200);
}

TEST_F(AnimatedLabelTest, StopCallsBackAtOnceAndTheTweenNeverAgain) {
    auto l = make(Table::record({{"y", 200}}));
    l->play(note("done"));
    runMs(250);
    l->stop();
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
    double stoppedY = l->y();
    EXPECT_LT(stoppedY, 200);
    runMs(1000);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(l->y(), stoppedY);  // stays where it was stopped
}

TEST_F(AnimatedLabelTest, ASecondPlayReplacesTheRunningOneAndItsCallback) {
    auto l = make(Table::record({{"y", 200}}));
    l->play(note("first"));
    runMs(250);
    // The second animation starts from wherever the first had brought the label, so its end is
    // measured from this height and not from 200.
    double secondY = l->y();
    l->play(note("second"));
    // 250 + 260 = 510 ms since the first play, but only 260 since the second. The further 240 ms
    // complete the second one's 500.
    runMs(260);  // past the first animation's end
    EXPECT_TRUE(calls.empty());
    runMs(240);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    EXPECT_NEAR(l->y(), secondY - 20, 1e-6);
}

TEST_F(AnimatedLabelTest, ALabelRemovedWhilePlayingCallsNothing) {
    auto l = make();
    l->play(note("done"));
    runMs(100);
    // Removal differs from stop, which would have run the callback at once.
    l->removeSelf();
    runMs(1000);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AnimatedLabelTest, TheModuleBuildsLabels) {
    auto loaded = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKAnimatedLabel");
    ASSERT_TRUE(loaded.found) << loaded.message;
    // The module's value is a table whose "new" entry builds a label from the same kind of
    // parameter table as create.
    Value made = loaded.value["new"].call1({Value(Table::record({{"label", "x"}, {"defaultStyle", plainStyle()}}))});
    EXPECT_TRUE(made.as<NKAnimatedLabel::AnimatedLabel>());
}

}  // namespace
