/*
 * Runs chronometers on the runtime's own clock and checks the events they send. The fixture's
 * listener copies each "chronometer" event into `seen`, in order of arrival. Creating a
 * chronometer already sends one event, so a test either counts it or clears `seen` before the part
 * it measures. Chronometer times are in seconds, ticks and the run's clock in milliseconds.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKChronometer.hpp"
#include "tests/support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::Value;
using NKChronometer::ChronometerPtr;

struct Seen {
    std::string phase;
    double time;
    int tickCount;
    double tick;
    // Kept as a Value because it can be nil, as in the first event of a countdown that is created
    // at its limit.
    Value elapsedTime;
    double at;  // ms on the run's clock
};

class ChronometerTest : public testsupport::ControlsHarness {
protected:
    std::vector<Seen> seen;

    void SetUp() override {
        ControlsHarness::SetUp();
        // Has to be registered before a test creates its chronometer, or the event sent on
        // creation would be missed.
        runtime.service<nk::RuntimeEvents>().addEventListener("chronometer", [this](const nk::TablePtr& e) {
            seen.push_back({e->get("phase").asString(), e->get("time").asNumber(),
                            static_cast<int>(e->get("tickCount").asNumber()), e->get("tick").asNumber(),
                            e->get("elapsedTime"), runtime.now()});
        });
    }
    // Millisecond frames, so ticks land on their due time.
    void runMs(double ms) { runtime.runFor(ms, 1); }
    ChronometerPtr make(std::initializer_list<std::pair<Value, Value>> params) {
        return NKChronometer::create(Table::record(params));
    }
};

TEST_F(ChronometerTest, ANewChronometerWithoutParametersCountsUpFromZeroAndIsStopped) {
    auto params = Table::make();
    auto c = NKChronometer::create(params);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].phase, "timeChanged");
    EXPECT_EQ(seen[0].time, 0);
    EXPECT_EQ(seen[0].tickCount, 0);
    EXPECT_EQ(seen[0].elapsedTime, Value(0));
    EXPECT_TRUE(c->stoped);
    EXPECT_FALSE(c->countdown);
    EXPECT_TRUE(std::isinf(c->maxTime));
    // The caller's record receives the defaults.
    EXPECT_EQ(params->get("tick"), Value(1000));
    runMs(3000);
    EXPECT_EQ(seen.size(), 1u);  // stopped: no ticks
}

TEST_F(ChronometerTest, ACountdownAtItsLimitSendsTimeUpAtEveryTickWhileElapsedTimeGrows) {
    // Without an initial time the countdown begins at 0, its limit, so the event sent on creation
    // is already "timeUp".
    auto atZero = make({{"countdown", true}});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].phase, "timeUp");
    EXPECT_TRUE(seen[0].elapsedTime.isNil());
    seen.clear();

    auto c = make({{"countdown", true}, {"initialTime", 3}});
    // Drops the creation event, so that entry i belongs to tick i + 1.
    seen.clear();
    c->start();
    runMs(5000);
    ASSERT_EQ(seen.size(), 5u);
    const std::vector<std::string> phases{"timeChanged", "timeChanged", "timeUp", "timeUp", "timeUp"};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].phase, phases[i]);
        EXPECT_EQ(seen[i].tickCount, static_cast<int>(i) + 1);
        // From 3 the time falls to 2, 1 and 0 and then stays there. `2.0 - i` is computed in
        // double, so it goes below zero for larger i and is cut off by fmax.
        EXPECT_NEAR(seen[i].time, std::fmax(0.0, 2.0 - i), 1e-6);
        EXPECT_NEAR(seen[i].at, 1000.0 * (i + 1), 1e-6);
    }
    // Elapsed time has no such limit: five ticks of one second give 5 although the countdown had
    // only 3 to run.
    EXPECT_NEAR(c->elapsedTime, 5, 1e-6);
    EXPECT_EQ(c->time, 0);
    c->stop();
    runMs(2000);
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(ChronometerTest, APauseCountsThePartialTickAndTheRestOfTheIntervalRunsAfterResume) {
    auto c = make({});
    c->start();
    runMs(1000);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(c->time, 1, 1e-6);
    runMs(400);
    c->pause();
    EXPECT_NEAR(c->time, 1.4, 1e-6);
    // The 0.4 s are added to the time, but an unfinished tick does not raise the count.
    EXPECT_EQ(c->tickCount, 1);
    runMs(5000);
    EXPECT_EQ(seen.size(), 3u);  // the pause's own count, nothing while paused
    double resumedAt = runtime.now();
    c->resume();
    // 400 ms of the interval were used before the pause, so 600 remain: nothing at 599 ms, the
    // tick one millisecond later.
    runMs(599);
    EXPECT_EQ(seen.size(), 3u);
    runMs(1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen.back().at - resumedAt, 600, 1e-6);
    EXPECT_NEAR(c->time, 2.0, 1e-6);  // the 5 s paused are not counted
    EXPECT_EQ(c->tickCount, 2);
    runMs(1000);
    EXPECT_NEAR(c->time, 3.0, 1e-6);  // then at its period
}

TEST_F(ChronometerTest, PauseWhenStoppedAndResumeWhenRunningChangeNothing) {
    auto c = make({});
    seen.clear();
    c->pause();
    EXPECT_FALSE(c->paused);
    c->start();
    runMs(500);
    // Halfway through the interval. Had this restarted the timer, the tick would come at 1500 ms
    // and not at 1000.
    c->resume();
    runMs(500);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].at, 1000, 1e-6);
    c->pause();
    EXPECT_EQ(seen.size(), 2u);  // the pause counts up to now
    c->pause();
    EXPECT_EQ(seen.size(), 2u);  // a second one counts nothing more
}

TEST_F(ChronometerTest, AStartAfterAStopCountsTheWholeSpanSinceTheLastTick) {
    auto c = make({});
    c->start();
    runMs(1300);
    c->stop();
    EXPECT_TRUE(c->stoped);
    // Unlike a pause, a stop does not count the partial 300 ms at once.
    EXPECT_NEAR(c->time, 1, 1e-6);
    runMs(2000);
    c->start();
    runMs(1000);
    // The last tick was at 1000 ms and this one comes at 4300: the span of 3.3 s, stopped time
    // included, is added to 1.
    EXPECT_NEAR(c->time, 4.3, 1e-6);
    // A start while running begins a full interval from now.
    runMs(500);
    c->start();
    runMs(999);
    EXPECT_NEAR(c->time, 4.3, 1e-6);
    runMs(1);
    // The restart at 4800 ms moves the tick to 5800, but the span still runs from the tick at
    // 4300, so 1.5 s are added.
    EXPECT_NEAR(c->time, 5.8, 1e-6);
}

TEST_F(ChronometerTest, DirectChangesClampAndChooseThePhaseOnTheUnclampedValue) {
    struct Case {
        const char* name;
        bool countdown;
        double initial, min, max;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*change)(NKChronometer::Chronometer&);
        double time, elapsed;
        const char* phase;
    };
    // Elapsed time takes the requested amount, not the clamped one: 2 - 5 is held at 0 yet counts
    // 5. Counting up, only the maximum gives "timeUp" (98 + 5 = 103, held at 100), so falling
    // below the minimum is a mere change. setTime leaves elapsed time at 0. A countdown is up as
    // soon as it equals its minimum: 5 - 4 = 1.
    const Case cases[] = {
        {"increase up", false, 0, 0, 100, [](auto& c) { c.increaseTime(5); }, 5, 5, "timeChanged"},
        {"decrease up below min", false, 2, 0, 100, [](auto& c) { c.decreaseTime(5); }, 0, 5, "timeChanged"},
        {"up reaching max", false, 98, 0, 100, [](auto& c) { c.increaseTime(5); }, 100, 5, "timeUp"},
        {"countdown set above max", true, 5, 0, 10, [](auto& c) { c.setTime(20); }, 10, 0, "timeChanged"},
        {"countdown to min", true, 5, 1, 10, [](auto& c) { c.decreaseTime(4); }, 1, 4, "timeUp"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = make({{"countdown", k.countdown}, {"initialTime", k.initial}, {"minTime", k.min}, {"maxTime", k.max}});
        seen.clear();
        k.change(*c);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].phase, k.phase);
        EXPECT_DOUBLE_EQ(c->time, k.time);
        EXPECT_DOUBLE_EQ(c->elapsedTime, k.elapsed);
    }
}

TEST_F(ChronometerTest, ANegativeTickRunsAtItsAbsoluteValueAndEventsCarryItUnchanged) {
    auto c = make({{"tick", -500}});
    c->start();
    runMs(1500);
    // The event of the creation and three ticks, at 500, 1000 and 1500 ms.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1].at, 500, 1e-6);
    EXPECT_NEAR(seen[3].at, 1500, 1e-6);
    for (const Seen& s : seen) EXPECT_EQ(s.tick, -500);
}

TEST_F(ChronometerTest, ResetOnARunningChronometerRestartsTheCountersAndKeepsTheRhythm) {
    auto c = make({{"initialTime", 7}});
    c->start();
    runMs(2300);
    c->reset();
    EXPECT_EQ(c->tickCount, 0);
    EXPECT_EQ(c->elapsedTime, 0);
    EXPECT_EQ(c->time, 7);
    runMs(700);
    EXPECT_EQ(c->tickCount, 1);
    // The reset at 2300 ms moves the point from which time is counted but not the timer: the tick
    // stays due at 3000 and adds only 0.7 s to the initial 7.
    EXPECT_NEAR(c->time, 7.7, 1e-6);
    EXPECT_NEAR(seen.back().at, 3000, 1e-6);
}

TEST_F(ChronometerTest, ADroppedChronometerStopsTicking) {
    auto c = make({});
    c->start();
    runMs(1000);
    std::size_t before = seen.size();
    std::weak_ptr<NKChronometer::Chronometer> weak = c;
    c.reset();
    // `c` was the only owner, even with a tick pending. A timer callback holding a shared pointer
    // would keep the chronometer alive and fail this.
    EXPECT_TRUE(weak.expired());
    runMs(3000);
    EXPECT_EQ(seen.size(), before);
}

TEST_F(ChronometerTest, ATickThatIsZeroOrNoNumberStopsNew) {
    // true and a word are refused along with zero; neither is converted to a number.
    for (Value tick : {Value(0), Value("fast"), Value(true)}) {
        SCOPED_TRACE(tick.asString("?"));
        EXPECT_EQ(failure([&] { NKChronometer::create(Table::record({{"tick", tick}})); }),
                  "ERROR : NKChronometer : new - params.tick must be a non-zero number of milliseconds");
    }
}

TEST_F(ChronometerTest, TheModuleSetsItsEventNameAndBuildsChronometers) {
    auto loaded = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKChronometer");
    ASSERT_TRUE(loaded.found) << loaded.message;
    // Loading the module also sets this global, which holds the name the fixture listens to.
    EXPECT_EQ(runtime.global("kChronometerEvent"), Value("chronometer"));
    // Called without a record, "new" falls back on its defaults and still sends the event of the
    // creation.
    Value made = loaded.value["new"].call1();
    ASSERT_TRUE(made.isObject());
    EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
