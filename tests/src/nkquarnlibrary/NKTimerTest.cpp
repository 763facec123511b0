/*
 * Drives the pausable timers, their id-keyed controls and the timer functions kept in NK.old
 * through simulated frames. Timers are created through the plain delayed call, through newTimer
 * with extra parameters or through a TimerControls object, and they fire as the runtime is
 * advanced. Most tests log calls or event times and compare them with the expected sequence. The
 * rules at stake are what a pause preserves, which calls still follow a cancel, and which object
 * keeps or drops a handle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace {

using nk::Value;
using NKPausableTimer::TimerEvent;

// Collects the run times at which listeners fire. The recording listener holds a pointer to the
// fixture, so it may be used no longer than the test lives.
class PausableTimers : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<double> fired;
    NKTimer::Listener record() {
        return [this](const TimerEvent& e) { fired.push_back(e.time); };
    }
    // Frames of 1 ms let each expiry fall on its exact millisecond, so the tests can compare times
    // for equality. Longer frames would report the first frame after the expiry.
    void runMs(int ms) {
        for (int i = 0; i < ms; ++i) runtime.frame(1);
    }
};

TEST_F(PausableTimers, ATimerPausedAt300MsFires700MsAfterTheResumeThenAtFullIntervals) {
    auto h = NKTimer::performWithDelay(1000, record(), 3);
    runMs(300);
    h->pause();
    runMs(2000);
    h->resume();  // at 2300
    // 300 ms had passed before the pause, leaving 700. From the resume at 2300, 699 ms reach 2999
    // with nothing fired, and one more reaches 3000.
    runMs(699);
    EXPECT_TRUE(fired.empty());
    runMs(1);
    EXPECT_EQ(fired, (std::vector<double>{3000}));
    // The remaining interval was shortened once only: the next expiries come a full 1000 ms apart.
    // The run goes on to 8000 to show that the count of 3 holds.
    runMs(5000);
    EXPECT_EQ(fired, (std::vector<double>{3000, 4000, 5000}));
    EXPECT_TRUE(h->shouldRemove);
}

TEST_F(PausableTimers, AnEndlessTimerCompletesItsInterruptedIntervalThenRepeats) {
    // A count of 0 repeats without end. Paused at 150, the timer has 50 ms left of its second
    // interval, so a resume at 1150 gives 1200, then 1300 and 1400.
    auto h = NKTimer::performWithDelay(100, record(), 0);
    runMs(150);
    h->pause();
    h->pause();  // twice, then one resume: running again
    runMs(1000);
    h->resume();
    h->resume();  // not paused: nothing
    runMs(260);
    EXPECT_EQ(fired, (std::vector<double>{100, 1200, 1300, 1400}));
}

TEST_F(PausableTimers, OnEndFollowsTheLastExpiryOnlyWhenTheTimerRunsOut) {
    std::vector<std::string> calls;
    // The fields are name, user data and the end callback, in that order. The first two come back
    // on the event, as "n" and 7.
    auto params = NKPausableTimer::Params{"n", 7, [&](const TimerEvent& e) {
                                              calls.push_back("end " + e.name.asString());
                                          }};
    NKPausableTimer::newTimer(
        10, [&](const TimerEvent& e) { calls.push_back("tick " + std::to_string(e.userData.asInt())); }, 2,
        params);
    auto cancelled = NKPausableTimer::newTimer(10, [&](const TimerEvent&) { calls.push_back("x"); }, 2,
                                               NKPausableTimer::Params{{}, {}, [&](const TimerEvent&) {
                                                                           calls.push_back("never");
                                                                       }});
    // Both timers fire at 10 ms, in the order they were created. One is cancelled at 15 ms, before
    // its second expiry, so its end callback stays silent, while the other ticks at 20 ms and then
    // ends.
    runMs(15);
    cancelled->cancel();
    runMs(50);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick 7", "x", "tick 7", "end n"}));
}

TEST_F(PausableTimers, AListenerCancellingItsOwnHandleIsNotCalledAgainButTheLastExpiryStillEnds) {
    std::vector<std::string> calls;
    // Declared ahead of the timer because the listener captures it by reference. The first expiry
    // comes in a later frame, when the handle has been assigned.
    NKTimer::TimerHandlePtr h;
    auto onEnd = [&](const TimerEvent&) { calls.push_back("end"); };
    h = NKPausableTimer::newTimer(
        10,
        [&](const TimerEvent& e) {
            calls.push_back("tick " + std::to_string(e.count));
            // The event's count goes up with each expiry, so 2 is the last of two. Cancelling here
            // comes too late to hold back the end callback.
            if (e.count == 2) h->cancel();
        },
        2, NKPausableTimer::Params{{}, {}, onEnd});
    auto silent = NKPausableTimer::newTimer(10, NKPausableTimer::Listener(), 1, NKPausableTimer::Params{{}, {}, onEnd});
    runMs(100);
    // Cancelled on its last expiry: onEnd follows. Without a listener nothing is called, onEnd included.
    EXPECT_EQ(calls, (std::vector<std::string>{"tick 1", "tick 2", "end"}));
    EXPECT_TRUE(silent->shouldRemove);
}

TEST_F(PausableTimers, RecordListenersAreCalledThroughTheirTimerEndMethod) {
    // The record's method receives the record itself first and the event second, as the checks
    // inside confirm. A second method under another name fails the test if it is called.
    auto listener = nk::Table::make();
    int calls = 0;
    listener->set("timerEnd", nk::makeFunction([&](const nk::Values& a) {
                      EXPECT_EQ(nk::arg(a, 0), Value(listener));
                      EXPECT_TRUE(nk::arg(a, 1)["source"].isObject());
                      ++calls;
                      return nk::Values{};
                  }));
    listener->set("onTimer", nk::makeFunction([&](const nk::Values&) {
                      ADD_FAILURE() << "only timerEnd is a timer method";
                      return nk::Values{};
                  }));
    NKTimer::performWithDelay(5, listener);
    runMs(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(PausableTimers, TheDelayedCallKeepsHandlesInTheRegistryUnlessToldNot) {
    auto kept = NKTimer::performWithDelay(10, record());
    // The false must be taken as "do not list", not as a count of 0, which would repeat forever.
    // The check that count is 1 guards that choice.
    auto unlisted = NKTimer::performWithDelay(10, record(), false);
    EXPECT_EQ(unlisted->count, 1);
    EXPECT_EQ(NKTimer::timerArray(), (std::vector<NKTimer::TimerHandlePtr>{kept}));
    NKTimer::cancel(nullptr);
    runMs(10);
    EXPECT_TRUE(NKTimer::timerArray().empty());  // ran out
    auto a = NKTimer::performWithDelay(10, record());
    NKTimer::cancelAll();
    runMs(20);
    // The two entries are the kept and the unlisted timer, both at 10 ms. The third was cancelled
    // through the registry before it could fire.
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(a->shouldRemove);
}

TEST_F(PausableTimers, AListenerMayRestartItsOwnNamedTimer) {
    NKTimer::TimerControls controls;
    int ticks = 0;
    // The function captures itself by reference so that it can pass itself on. Each call replaces
    // the timer now firing under the same id, which leaves one timer, not five. Expiries fall at
    // 10, 20, 30, 40 and 50 ms.
    std::function<void(const TimerEvent&)> tick = [&](const TimerEvent&) {
        ++ticks;
        controls.startTimer(Value("spawn"), 10, tick);
    };
    controls.startTimer(Value("spawn"), 10, tick);
    runMs(55);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(controls.timerCount(), 1u);
}

class TimerControlsTest : public PausableTimers {
protected:
    NKTimer::TimerControls controls;
};

TEST_F(TimerControlsTest, StartingANamedTimerCancelsThePausedOneUnderThatId) {
    // The -1 marks the first timer. If the new start left it in the paused map, resuming all would
    // let it put -1 into the list.
    controls.startTimer(Value("kTimer"), 100, [&](const TimerEvent&) { fired.push_back(-1); });
    controls.pauseTimer("kTimer");
    controls.startTimer(Value("kTimer"), 100, record());
    EXPECT_EQ(controls.pausedTimerCount(), 0u);
    controls.resumeAllTimers();
    runMs(300);
    EXPECT_EQ(fired, (std::vector<double>{100}));
}

TEST_F(TimerControlsTest, AnonymousTimersNeverTakeTheKeyOfAPausedTimer) {
    controls.startTimer(100, record());      // 1
    controls.startTimer(100, record());      // 2
    controls.pauseTimer(Value(1));
    // Key 1 is free among the running timers but still belongs to a paused one. Reusing it would
    // make the two collide on resume, and the count of 3 below would be 2.
    controls.startTimer(100, record());      // 3, not 1
    EXPECT_TRUE(controls.pausedTimer(Value(1)));
    EXPECT_TRUE(controls.timer(Value(3)));
    controls.resumeAllTimers();
    EXPECT_EQ(controls.timerCount(), 3u);
    controls.pauseAllTimers();
    EXPECT_EQ(controls.pausedTimerCount(), 3u);
    runMs(500);
    EXPECT_TRUE(fired.empty());
    controls.resumeAllTimers();
    // No frame ran before the pause, so each timer still has its full 100 ms and all three fire
    // together.
    runMs(100);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(TimerControlsTest, StopAllTimersEmptiesBothMapsAndSilencesEveryTimer) {
    // One endless timer is running and one is paused, so both maps hold an entry when everything
    // is stopped.
    controls.startTimer(Value("a"), 10, record(), 0);
    controls.startTimer(10, record(), 0);
    controls.pauseTimer("a");
    controls.stopAllTimers();
    EXPECT_EQ(controls.timerCount(), 0u);
    EXPECT_EQ(controls.pausedTimerCount(), 0u);
    runMs(100);
    EXPECT_TRUE(fired.empty());
}

TEST_F(TimerControlsTest, UnknownIdsAreIgnored) {
    controls.pauseTimer("none");
    controls.resumeTimer("none");
    controls.stopTimer("none");
    EXPECT_EQ(controls.timerCount() + controls.pausedTimerCount(), 0u);
}

TEST_F(PausableTimers, ControlsThatGoAwayCancelTheirTimers) {
    {
        NKTimer::TimerControls controls;
        controls.startTimer(10, record(), 0);
        controls.startTimer(Value("p"), 10, record());
        controls.pauseTimer("p");
    }
    runMs(100);
    EXPECT_TRUE(fired.empty());
}

TEST_F(PausableTimers, TheSpeedFactorScalesArmedIntervals) {
    // The factor is set before the timer is armed, and the 100 ms interval then runs out after 50.
    NKPausableTimer::setSpeed(NKPausableTimer::FAST);
    NKTimer::performWithDelay(100, record());
    runMs(100);
    EXPECT_EQ(fired, (std::vector<double>{50}));
}

}  // namespace

namespace {

// Checks that loading one module brings in the pausable timers too, and that the functions it sets
// aside under NK.old still work as a complete set: start, pause, resume and cancel.
TEST(TimerModules, LoadingTheTimersKeepsThePlatformFunctionsInNKOld) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& loader = runtime.service<nk::ModuleLoader>();
    registerModules(loader);
    ASSERT_TRUE(loader.load("nkquarnlibrary.NKTimer").found);
    EXPECT_TRUE(loader.isLoaded("nkquarnlibrary.NKPausableTimer"));
    Value old = runtime.global("NK")["old"];
    int calls = 0;
    auto listener = nk::makeFunction([&](const nk::Values&) {
        ++calls;
        return nk::Values{};
    });
    Value id = old["timerPerformWithDelay"].call1({10, Value(listener), 2});
    old["timerPause"].call({id});
    // 50 ms would cover both 10 ms intervals, yet none of it counts because the timer was paused
    // before the first frame. The two calls come from the two frames after the resume.
    runtime.frame(50);
    old["timerResume"].call({id});
    runtime.frame(10);
    runtime.frame(10);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(old["timerCancel"].call1({id}), Value(false));  // ran out
}

}  // namespace
