/*
 * Checks when timers and frame listeners fire by advancing a test runtime in frames of chosen
 * length and recording times or order. Frames of 1 ms give exact firing times, while one long
 * frame shows how several due timers are sorted. Callbacks that cancel, remove or register from
 * inside show what still takes effect in the running frame. The last test puts timers, listeners
 * and transitions into one frame to pin down their order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/time/FrameEvents.hpp"
#include "engine/time/TimerService.hpp"
#include "engine/transitions/Transitions.hpp"

namespace {

class TimerServiceTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::TimerService& timers = runtime.service<nk::TimerService>();
    std::vector<double> fired;
    nk::TimerService::Callback record() {
        return [this](const nk::TimerEvent& e) { fired.push_back(e.time); };
    }
    void runMs(int ms) {
        for (int i = 0; i < ms; ++i) runtime.frame(1);
    }
};

TEST_F(TimerServiceTest, FiresToTheMillisecondAndRepeatsTheGivenNumberOfTimes) {
    timers.performWithDelay(100, record(), 3);
    runMs(1000);
    EXPECT_EQ(fired, (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TimerServiceTest, ZeroIterationsRepeatWithoutEnd) {
    auto id = timers.performWithDelay(50, record(), 0);
    runMs(1000);
    EXPECT_EQ(fired.size(), 20u);
    EXPECT_TRUE(timers.isActive(id));
}

TEST_F(TimerServiceTest, PauseKeepsTheTimeLeftOfTheInterval) {
    auto id = timers.performWithDelay(1000, record());
    runMs(300);
    EXPECT_TRUE(timers.pause(id));
    EXPECT_FALSE(timers.pause(id));
    runMs(5000);
    EXPECT_TRUE(fired.empty());
    // 300 of the 1000 ms had run, and the 5000 paused ms do not count. Resumed at 5300, the timer
    // fires at 5300 + 700 = 6000.
    EXPECT_DOUBLE_EQ(timers.remaining(id), 700);
    EXPECT_TRUE(timers.resume(id));
    runMs(699);
    EXPECT_TRUE(fired.empty());
    runMs(1);
    EXPECT_EQ(fired, (std::vector<double>{6000}));
}

TEST_F(TimerServiceTest, ACallbackMayCancelItselfAndArmTimersThatFireInALaterFrame) {
    // Captured by reference, because the id is known only once performWithDelay has returned,
    // which is before the first firing.
    nk::TimerId self = 0;
    int calls = 0;
    self = timers.performWithDelay(
        10,
        [&](const nk::TimerEvent&) {
            ++calls;
            timers.cancel(self);
            timers.performWithDelay(0, record());
        },
        0);
    runtime.frame(10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(fired.empty());  // armed during the firing
    // The zero-delay timer was armed at 10 ms but waits for this frame, so its time is 11. Firing
    // it at once would let a callback that rearms itself loop inside one frame.
    runtime.frame(1);
    EXPECT_EQ(fired, (std::vector<double>{11}));
    runMs(100);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerServiceTest, DueTimersFireInDueOrderWithinOneLongFrame) {
    std::vector<int> order;
    timers.performWithDelay(30, [&](const nk::TimerEvent&) { order.push_back(3); });
    timers.performWithDelay(10, [&](const nk::TimerEvent&) { order.push_back(1); });
    timers.performWithDelay(20, [&](const nk::TimerEvent&) { order.push_back(2); });
    // All three are overdue in this single frame; they fire by due time, not in the order they
    // were registered.
    runtime.frame(100);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(TimerServiceTest, CancelledAndUnknownIdsAreRefused) {
    auto id = timers.performWithDelay(10, record());
    EXPECT_TRUE(timers.cancel(id));
    EXPECT_FALSE(timers.cancel(id));
    EXPECT_FALSE(timers.resume(id));
    runMs(50);
    EXPECT_TRUE(fired.empty());
}

TEST(FrameEvents, ListenersRunInRegistrationOrderWithTheFrameTimeStamp) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& events = runtime.service<nk::FrameEvents>();
    std::vector<std::pair<int, double>> calls;
    nk::FrameEvents::Id second = 0;
    events.addEnterFrameListener([&](const nk::FrameInfo& f) {
        calls.emplace_back(1, f.time);
        events.removeEnterFrameListener(second);  // removed before its turn: not called
        events.addEnterFrameListener([&](const nk::FrameInfo& g) { calls.emplace_back(3, g.time); });
    });
    second = events.addEnterFrameListener([&](const nk::FrameInfo& f) { calls.emplace_back(2, f.time); });
    runtime.frame(16);
    // The listener added during the frame is missing as well: it has to wait for a later frame.
    EXPECT_EQ(calls, (std::vector<std::pair<int, double>>{{1, 16}}));
}

TEST(FrameEvents, RemovingManyListenersKeepsTheOthersInOrder) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& events = runtime.service<nk::FrameEvents>();
    std::vector<int> calls;
    std::vector<nk::FrameEvents::Id> ids;
    for (int i = 0; i < 100; ++i) {
        ids.push_back(events.addEnterFrameListener([&calls, i](const nk::FrameInfo&) { calls.push_back(i); }));
    }
    for (int i = 0; i < 100; ++i) {
        if (i % 3 != 0) events.removeEnterFrameListener(ids[i]);
    }
    events.removeEnterFrameListener(ids[1]);  // twice: nothing
    // There are 34 multiples of 3 from 0 to 99, and the k-th listener left is number 3k, which
    // checks the order too.
    EXPECT_EQ(events.listenerCount(), 34u);
    runtime.frame(1);
    ASSERT_EQ(calls.size(), 34u);
    for (std::size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k], static_cast<int>(3 * k));
}

TEST(FramePhases, TimersThenEnterFrameListenersThenTransitionsInOneFrame) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> order;
    auto record = nk::Table::record({{"x", 0}});
    nk::TransitionParams p;
    p.set("x", 1).time = 0;
    p.onComplete = [&] { order.push_back("transition"); };
    // Registration runs in the reverse of the expected order, so the result comes from the phases
    // of the frame and not from who registered first. All three are due at once: the transition
    // has time 0, and the timer's delay equals the 5 ms frame.
    runtime.service<nk::Transitions>().to(std::make_shared<nk::TableProperties>(record), p);
    runtime.service<nk::FrameEvents>().addEnterFrameListener([&](const nk::FrameInfo&) { order.push_back("frame"); });
    runtime.service<nk::TimerService>().performWithDelay(5, [&](const nk::TimerEvent&) { order.push_back("timer"); });
    runtime.frame(5);
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "frame", "transition"}));
}

}  // namespace
