// Timers started, paused, resumed and ended on every frame allocate nothing in
// steady state: handles, their listeners' shared functions, the platform's
// entries and callbacks and the per-object controls' entries all take slots
// that ended timers gave back. A slot comes back only when nothing can reach
// the old timer any more.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTimer.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::Value;
using NKPausableTimer::TimerEvent;

class TimerAllocation : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    NKTimer::TimerControls controls;
    int fired = 0;
};

TEST_F(TimerAllocation, TimersThatComeAndGoEveryFrameAllocateNothingInSteadyState) {
    // A repeating timer paused and resumed on alternate frames, as a paused run pauses its objects.
    controls.startTimer(Value("beat"), 50, [this](const TimerEvent&) { ++fired; }, 0);
    int frame = 0;
    auto step = [&] {
        // A named removal at 0 ms (restarted before it fired half the time), an anonymous one, a delayed call.
        controls.startTimer(Value("removal"), 0, [this](const TimerEvent&) { ++fired; });
        if (frame % 2) controls.startTimer(Value("removal"), 0, [this](const TimerEvent&) { ++fired; });
        controls.startTimer(0, [this](const TimerEvent&) { ++fired; });
        NKTimer::performWithDelay(30, [this](const TimerEvent&) { ++fired; });
        if (frame % 2) controls.pauseTimer(Value("beat"));
        else controls.resumeTimer(Value("beat"));
        runtime.frame(16);
        ++frame;
    };
    for (int i = 0; i < 300; ++i) step();
    int before = fired;
    testsupport::AllocationWindow window;
    for (int i = 0; i < 300; ++i) step();
    EXPECT_EQ(window.count(), 0);
    EXPECT_GT(fired - before, 900) << "the timers fired";
}

TEST_F(TimerAllocation, AnEndedTimerStaysEndedWhileNewTimersReuseItsSlots) {
    controls.startTimer(Value("old"), 0, [this](const TimerEvent&) { ++fired; });
    auto old = controls.timer(Value("old"));
    ASSERT_TRUE(old);
    std::weak_ptr<NKPausableTimer::TimerHandle> watched = old;
    old.reset();
    runtime.frame(16);
    ASSERT_EQ(fired, 1);
    EXPECT_TRUE(watched.expired());
    // Many timers later the controls' weak entry and the watcher still see the old timer gone.
    for (int i = 0; i < 600; ++i) {
        controls.startTimer(0, [this](const TimerEvent&) { ++fired; });
        runtime.frame(16);
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(controls.timer(Value("old")));
    EXPECT_EQ(fired, 601);
}

// Ids longer than a string keeps in place: an entry that leaves its controls
// and comes back under the same id (or another) copies no text into the heap.
struct NamedTimerExit {
    std::string name;
    std::function<void(NKTimer::TimerControls&, const Value& id)> leave;
};

class NamedTimerAllocation : public TimerAllocation, public ::testing::WithParamInterface<NamedTimerExit> {};

TEST_P(NamedTimerAllocation, NamedTimersStartedAgainAfterTheyLeftAllocateNothing) {
    const Value ids[] = {Value("invulnerabilityTimerOfTheEnemy"), Value("magnetJointTimerOfThePickUp"),
                         Value("an id long enough to take the heap, and longer still than the others")};
    auto step = [&] {
        for (const Value& id : ids) controls.startTimer(id, 10, [this](const TimerEvent&) { ++fired; });
        runtime.frame(16);
        for (const Value& id : ids) GetParam().leave(controls, id);
    };
    for (int i = 0; i < 60; ++i) step();
    testsupport::AllocationWindow window;
    for (int i = 0; i < 300; ++i) step();
    EXPECT_EQ(window.count(), 0);
    EXPECT_GE(fired, 3 * 360) << "every start fired";
    // The entries that served many ids answer only their own.
    controls.startTimer(ids[0], 10, [this](const TimerEvent&) { fired = -1; });
    EXPECT_TRUE(controls.timer(ids[0]));
    EXPECT_FALSE(controls.timer(ids[1]));
    EXPECT_FALSE(controls.timer(ids[2]));
    runtime.frame(16);
    EXPECT_EQ(fired, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, NamedTimerAllocation,
    ::testing::Values(NamedTimerExit{"Stopped", [](NKTimer::TimerControls& c, const Value& id) { c.stopTimer(id); }},
                      NamedTimerExit{"AllStopped", [](NKTimer::TimerControls& c, const Value&) { c.stopAllTimers(); }},
                      NamedTimerExit{"PausedAndResumed",
                                     [](NKTimer::TimerControls& c, const Value& id) {
                                         c.pauseTimer(id);
                                         c.resumeTimer(id);
                                     }}),
    [](const ::testing::TestParamInfo<NamedTimerExit>& info) { return info.param.name; });

}  // namespace
