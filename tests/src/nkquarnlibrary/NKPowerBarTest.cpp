/*
 * Runs power bars against the runtime's clock and checks where the marker stands, which value it
 * reads and which events go out. A test builds a bar with make(), drives it with calls such as
 * start, stop, pause and resume, and lets time pass with runMs(), while the fixture's listener
 * collects the "powerBar" events with their arrival times. With the defaults the marker covers 200
 * points at 0.25 points per ms, so a leg takes 800 ms and a full run of ten legs takes 8000 ms.
 * The later tests cover insets, refused parameters and building through the module loader.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKPowerBar.hpp"
#include "tests/support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::Value;
using NKPowerBar::PowerBarPtr;

// One "powerBar" event. at is the runtime's clock when it arrived, so the difference between two
// entries gives a duration.
struct Seen {
    std::string phase;
    double value;
    double at;
};

class PowerBarTest : public testsupport::ControlsHarness {
  protected:
    std::vector<Seen> seen;

    void SetUp() override {
        ControlsHarness::SetUp();
        // Listens on the runtime and not on one bar, so events of each bar in a test land in the
        // same list. Tests that build several bars clear it in between.
        runtime.service<nk::RuntimeEvents>().addEventListener("powerBar", [this](const nk::TablePtr&
                                                                                     e) {
            seen.push_back({e->get("phase").asString(), e->get("value").asNumber(), runtime.now()});
        });
    }
    void runMs(double ms) { runtime.runFor(ms, 1); }
    // A vertical bar with the defaults over a track 200 points high at (0, 0).
    PowerBarPtr make(nk::TablePtr params = nullptr) {
        // Fills in only the images the caller left out, so a test can replace one key and keep the
        // rest valid.
        if (!params) params = Table::make();
        if (!params->has("backgroundImage")) params->set("backgroundImage", rects(20, 200));
        if (!params->has("markerImage")) params->set("markerImage", rects(30, 6));
        return onStage(NKPowerBar::create(params));
    }
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (const Seen& s : seen) out.push_back(s.phase);
        return out;
    }
};

TEST_F(PowerBarTest, TenLegsOf800MsEndAtTheStartAndStopWithZero) {
    auto bar = make();
    // The track's centre is its origin, so 200 points run from -100 to 100.
    EXPECT_EQ(bar->initialY, -100);
    EXPECT_EQ(bar->finalY, 100);
    EXPECT_EQ(bar->marker->y(), -100);
    EXPECT_TRUE(seen.empty());  // building sends nothing
    bar->start();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].phase, "start");
    EXPECT_EQ(seen[0].value, 0);
    runMs(800);
    EXPECT_NEAR(bar->marker->y(), 100, 1e-6);
    runMs(800);
    EXPECT_NEAR(bar->marker->y(), -100, 1e-6);
    // 800 + 800 + 6500 = 8100 ms, 100 ms more than the ten legs need. An even number of legs ends
    // where it began, hence the value 0.
    runMs(6500);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].phase, "stop");
    EXPECT_NEAR(seen[1].value, 0, 1e-6);
    EXPECT_NEAR(seen[1].at, 8000, 12);
}

TEST_F(PowerBarTest, AStopInTheThirdLegKeepsTheMarkerAndReadsItsPlace) {
    auto bar = make();
    bar->start();
    runMs(2200);  // third leg, forth: 600 ms of 800
    bar->stop();
    // Two legs take 1600 ms and bring the marker back to -100. Another 600 ms at 0.25 add 150
    // points, which gives y 50, and 150 of 200 points read as 75.
    EXPECT_NEAR(bar->marker->y(), 50, 2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1].value, 75, 1);
    double y = bar->marker->y();
    runMs(2000);
    // Compared exactly: after a stop, time alone must not move the marker at all.
    EXPECT_EQ(bar->marker->y(), y);
    bar->resume();  // after a stop nothing moves again
    runMs(500);
    EXPECT_EQ(bar->marker->y(), y);
}

TEST_F(PowerBarTest, StartWithValueRunsItsLegsThenSettles) {
    struct Case {
        const char* name;
        double value;
        int legs;
        // stopAt counts from the start event of the case, since the clock runs on from one case to
        // the next.
        double stopAt, stopValue;
    };
    // The value 40 lies at y -20. After three legs the marker is at 100, so 120 points remain, 480
    // ms. Twelve legs are more than the ten a bar has: it then stops after ten, at 0, and never
    // travels to 40.
    const Case cases[] = {
        {"straight to 40", 40, 0, 320, 40},             // 80 points at 0.25 per ms
        {"three legs then 40", 40, 3, 2400 + 480, 40},  // from the end point up 120 points
        {"more legs than the bar has", 40, 12, 8000, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The earlier case's events have to go, because the checks expect start and stop at the
        // first two places.
        seen.clear();
        auto bar = make();
        bar->startWithValue(k.value, k.legs);
        ASSERT_EQ(phases(), std::vector<std::string>{"start"});
        runMs(k.stopAt + 50);
        ASSERT_EQ(phases(), (std::vector<std::string>{"start", "stop"}));
        EXPECT_NEAR(seen[1].at - seen[0].at, k.stopAt, 12);
        EXPECT_NEAR(seen[1].value, k.stopValue, 1e-6);
        bar->removeSelf();
    }
}

TEST_F(PowerBarTest, ARunWithNoLegsLeftStopsBeforeItAnnouncesItsStart) {
    auto none = make(Table::record({{"animationTimes", 0}}));
    none->start();
    // With nothing to run, the stop is sent from inside the start call, before the start event
    // itself goes out.
    EXPECT_EQ(phases(), (std::vector<std::string>{"stop", "start"}));
    seen.clear();
    auto bar = make();
    // Starting with a count equal to animationTimes leaves no leg to run either, and gives the
    // same order.
    bar->start(bar->animationTimes);
    EXPECT_EQ(phases(), (std::vector<std::string>{"stop", "start"}));
}

TEST_F(PowerBarTest, ValuesBeyondTheEndsReadTheirDistanceFromTheStart) {
    auto bar = make();
    bar->setValue(150);
    // Values are not held to 0 to 100: -100 + 150 * 2 = 200.
    EXPECT_NEAR(bar->marker->y(), 200, 1e-9);
    // Does not give back the 150 that was set. The marker is 100 points past the end at 100, and
    // half a track reads as 50.
    EXPECT_NEAR(bar->getValue(), 50, 1e-9);
    bar->setValue(-20);
    EXPECT_NEAR(bar->marker->y(), -140, 1e-9);
    // The marker is 40 points before the start, a fifth of the track, and the reading has no sign.
    EXPECT_NEAR(bar->getValue(), 20, 1e-9);
    // Placing the marker by hand sends no events.
    EXPECT_TRUE(seen.empty());
}

TEST_F(PowerBarTest, APausedLegEndsTheRestOfItsTimeAfterResume) {
    auto bar = make();
    bar->start();
    runMs(300);
    bar->pause();
    runMs(2000);
    // 300 of the leg's 800 ms are used up. Time is measured from the resume, so the 2000 ms of
    // pause must not count.
    double resumedAt = runtime.now();
    bar->resume();
    EXPECT_EQ(phases(), (std::vector<std::string>{"start", "pause", "resume"}));
    // The loop below gives up after 1000 ms, so a marker that never arrives fails the check
    // instead of hanging the test.
    double arrived = 0;
    while (bar->marker->y() < 100 && runtime.now() - resumedAt < 1000) runMs(1);
    arrived = runtime.now() - resumedAt;
    // The leg's remaining 500 ms, give or take the frames around the pause.
    EXPECT_NEAR(arrived, 500, 6);
}

TEST_F(PowerBarTest, AStartDuringARunReplacesIt) {
    auto bar = make();
    bar->start();
    runMs(400);  // the marker half way down
    bar->start();
    runMs(8100);
    // One run of ten legs from the middle: 400 ms to the end, nine of 800 ms.
    ASSERT_EQ(phases(), (std::vector<std::string>{"start", "start", "stop"}));
    // at counts from the beginning of the test, so the first 400 is the replaced run and the
    // second the way from the middle to the end. The replaced run sends no stop of its own.
    EXPECT_NEAR(seen[2].at, 400 + 400 + 9 * 800, 12);
    EXPECT_NEAR(seen[2].value, 0, 1e-6);
}

TEST_F(PowerBarTest, AHorizontalBarWithInsetsRunsBetweenItsShiftedPoints) {
    auto bar = make(Table::record({{"backgroundImage", rects(200, 20)},
                                   {"orientation", Table::record({{"x", -3}, {"y", 0}})},
                                   {"markerInsetLeft", 10},
                                   {"markerInsetRight", 10},
                                   {"markerInsetTop", 4}}));
    // Only the sign of -3 matters here: the edges stay at 100 and -100, and each inset moves its
    // point 10 further out.
    EXPECT_EQ(bar->initialX, 110);  // negative: from the right edge, insets outwards
    EXPECT_EQ(bar->finalX, -110);
    // The top inset shifts the start point alone; the end point keeps y 0.
    EXPECT_EQ(bar->initialY, 4);
    EXPECT_EQ(bar->finalY, 0);
}

TEST_F(PowerBarTest, BadParametersStopNamingTheKey) {
    // Has a name and a size but no sheet, which is not enough for an image.
    auto plainFile = Table::record({{"name", "track.png"}, {"width", 20}, {"height", 200}});
    EXPECT_EQ(failure([&] {
                  make(Table::record({{"backgroundImage", plainFile}}));
              }),
              "ERROR : NKPowerBar : new - params.backgroundImage must be a sheet frame "
              "{imageSheet, sheetInfo, name} "
              "or an image builder");
    EXPECT_EQ(failure([&] {
                  make(Table::record({{"markerImage", Table::make()}}));
              }),
              "ERROR : NKPowerBar : new - params.markerImage must be a sheet frame {imageSheet, "
              "sheetInfo, name} "
              "or an image builder");
    // Zero, a negative number and a text are refused with the same message.
    for (Value speed : {Value(0), Value(-1), Value("fast")}) {
        EXPECT_EQ(failure([&] {
                      make(Table::record({{"speed", speed}}));
                  }),
                  "ERROR : NKPowerBar : new - params.speed must be a positive number of points per "
                  "millisecond");
    }
    // With both directions 0 the marker would have no way to go, so start and end fall on the same
    // point.
    EXPECT_EQ(failure([&] {
                  make(Table::record({{"orientation", Table::record({{"x", 0}, {"y", 0}})}}));
              }),
              "ERROR : NKPowerBar : new - the start and end points coincide: the track has no "
              "length along "
              "params.orientation");
}

TEST_F(PowerBarTest, TheModuleBuildsBarsAndCompletesTheCallersRecord) {
    // Takes the way a script would: load the module by its path, then call the new function in its
    // table.
    auto loaded = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKPowerBar");
    ASSERT_TRUE(loaded.found) << loaded.message;
    auto params =
        Table::record({{"backgroundImage", rects(20, 200)}, {"markerImage", rects(30, 6)}});
    Value made = loaded.value["new"].call1({Value(params)});
    EXPECT_TRUE(made.as<NKPowerBar::PowerBar>());
    // The defaults are written into the table the caller passed in, so it holds them after the
    // call.
    EXPECT_EQ(params->get("speed"), Value(0.25));
    EXPECT_EQ(params->get("animationTimes"), Value(10));
}

}  // namespace
