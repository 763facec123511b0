/*
 * Tests the controls that start transitions on a table record and hold them under ids, either
 * given by the caller or taken as the next free position. Time advances in frames of 1 ms, and
 * progress is read back from the record's x, while a counter shows how often onCancel fired. The
 * cases cover when an id is freed, what reusing one does to the transition held there, and what
 * happens when the controls themselves are destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTransition.hpp"

namespace {

using nk::Table;
using nk::TransitionParams;
using nk::Value;

class TransitionControlsTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // Declared after the runtime, so the controls and what they hold go away while the runtime
    // still exists.
    NKTransition::TransitionControls controls;
    nk::TablePtr record = Table::record({{"x", 0}});
    // Wraps the same record, so what a transition writes through the target can be read from
    // record directly.
    std::shared_ptr<nk::TableProperties> target = std::make_shared<nk::TableProperties>(record);
    int cancels = 0;
    TransitionParams move(double to, double time = 1000) {
        TransitionParams p;
        p.set("x", to).time = time;
        // Counts into the fixture, so a cancel that fires twice or not at all shows up as a wrong
        // number.
        p.onCancel = [this] { ++cancels; };
        return p;
    }
    void runMs(int ms) {
        for (int i = 0; i < ms; ++i) runtime.frame(1);
    }
};

// The lowest free position is taken, not one past the highest: with 1 and 3 in use the next
// transition gets 2.
TEST_F(TransitionControlsTest, AnonymousTransitionsTakeTheNextFreePositions) {
    EXPECT_EQ(controls.transitionTo(target, move(1)), Value(1));
    EXPECT_EQ(controls.transitionTo(target, move(2)), Value(2));
    EXPECT_EQ(controls.transitionTo(target, move(3)), Value(3));
    controls.cancelTransition(Value(2));
    EXPECT_EQ(controls.transitionTo(target, move(4)), Value(2));  // the id is free again at once
}

// The first transition must be gone, not just forgotten: it would still be pulling x towards 100
// while the second brings it to 0.
TEST_F(TransitionControlsTest, ReusingAnIdCancelsTheTransitionHeldUnderIt) {
    controls.transitionTo(target, move(100), "kMove");
    runMs(100);
    controls.transitionTo(target, move(0, 100), "kMove");
    EXPECT_EQ(cancels, 1);
    runMs(100);
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 0);
}

// Cancelling one id removes its entry, while cancelling all leaves the entries in place with ended
// handles. Pausing, resuming or replacing such a handle fires no further onCancel, so the count
// stays at 2.
TEST_F(TransitionControlsTest, CancelAllKeepsTheEntriesCancelForgetsTheId) {
    controls.transitionTo(target, move(100), "a");
    controls.transitionTo(target, move(100), "b");
    controls.cancelTransition("a");
    controls.pauseTransition("a");  // holds nothing: ignored
    EXPECT_FALSE(controls.transition("a"));
    controls.cancelAllTransitions();
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(controls.transition("b"));  // still held, cancelled
    controls.pauseAllTransitions();
    controls.resumeAllTransitions();
    EXPECT_TRUE(controls.transition("b")->cancelled());
    controls.transitionTo(target, move(5), "b");  // cancels the old handle once more: no effect
    EXPECT_EQ(cancels, 2);
}

// 500 of 1000 ms bring x to 50, the paused 500 ms add nothing, and the remaining 500 ms finish the
// way to 100.
TEST_F(TransitionControlsTest, PauseAndResumeReachTheHeldTransitions) {
    auto id = controls.transitionTo(target, move(100));
    runMs(500);
    controls.pauseTransition(id);
    runMs(500);
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 50);
    controls.resumeTransition(id);
    runMs(500);
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 100);
}

TEST_F(TransitionControlsTest, AnEndlessTransitionRunsUntilCancelled) {
    auto p = move(10, 100);
    // A negative count repeats without end: 10000 ms are a hundred rounds of 100 ms, and the
    // transition is still not finished.
    p.iterations = -1;
    controls.transitionTo(target, p, "spin");
    runMs(10000);
    EXPECT_FALSE(controls.transition("spin")->finished());
    controls.cancelTransition("spin");
    EXPECT_EQ(cancels, 1);
}

// The handle is started directly on the platform and then handed over. It takes a position like
// any other, and the collective cancel reaches it.
TEST_F(TransitionControlsTest, AdoptedHandlesAreControlledLikeTheirOwn) {
    auto h = NKTransition::platform().to(target, move(100));
    EXPECT_EQ(controls.addTransitionHandle(h), Value(1));
    controls.cancelAllTransitions();
    EXPECT_TRUE(h->cancelled());
}

// Both the target and the parameters may be plain records instead of typed objects. onComplete
// then receives the target record itself as its first argument.
TEST_F(TransitionControlsTest, RecordsAndParameterRecordsServeAsTheyStand) {
    nk::Value seen;
    auto params = Table::record({{"x", 10}, {"time", 100}, {"onComplete", nk::makeFunction([&](const nk::Values& a) {
                                                                seen = nk::arg(a, 0);
                                                                return nk::Values{};
                                                            })}});
    EXPECT_EQ(controls.transitionTo(Value(record), params), Value(1));
    runMs(100);
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 10);
    EXPECT_EQ(seen, Value(record));
}

// The inner scope destroys the controls before a frame has run. 2000 ms are twice the duration, so
// x still at 0 shows that the transition ended, and the count of 0 that it did so silently.
TEST_F(TransitionControlsTest, ControlsThatGoAwayEndTheirTransitionsWithoutCallbacks) {
    {
        NKTransition::TransitionControls gone;
        gone.transitionTo(target, move(100));
    }
    runMs(2000);
    EXPECT_EQ(cancels, 0);
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 0);
}

}  // namespace
