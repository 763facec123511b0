// The accelerometer and orientation service: readings at the rate asked for
// on the run's clock, instants, the arrow keys' tilt, orientation changes.
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/input/Accelerometer.hpp"

namespace {

// Collects every reading together with the run's time at its arrival; the same index in both lists
// means the same reading.
class AccelerometerTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<nk::TablePtr> readings;
    std::vector<double> times;

    void SetUp() override {
        runtime.service<nk::RuntimeEvents>().addEventListener(nk::Accelerometer::kEvent, [this](const nk::TablePtr& e) {
            readings.push_back(e);
            times.push_back(runtime.now());
        });
    }
    nk::Accelerometer& device() { return runtime.service<nk::Accelerometer>(); }
    double field(std::size_t i, const char* key) { return readings.at(i)->get(key).asNumber(); }
};

TEST_F(AccelerometerTest, ReadingsComeAtTheRateAskedForOnTheRunsClock) {
    // Asking for the service is enough to start the readings; SetUp only adds the listener.
    device();
    runtime.runFor(1000, 10);
    // The starting rate is 10 a second: one each 100 ms, the first after a full interval.
    // deltaTime is in seconds, hence 0.1.
    EXPECT_EQ(readings.size(), 10u);
    EXPECT_DOUBLE_EQ(times.front(), 100);
    EXPECT_DOUBLE_EQ(field(0, "deltaTime"), 0.1);
    EXPECT_DOUBLE_EQ(field(0, "zGravity"), -1);

    device().setFrequency(40);
    readings.clear();
    times.clear();
    // At 40 a second the interval is 25 ms, so 500 ms hold 20. Steps of 5 ms land exactly on each;
    // steps of 10 ms would not.
    runtime.runFor(500, 5);
    EXPECT_EQ(readings.size(), 20u);
    EXPECT_DOUBLE_EQ(times[1] - times[0], 25);
    EXPECT_DOUBLE_EQ(field(1, "deltaTime"), 0.025);

    // Rates are brought into range and not refused. The lower limit of 1 also keeps the interval
    // finite when 0 is asked for.
    device().setFrequency(1e9);
    EXPECT_EQ(device().frequency(), nk::Accelerometer::kMaxFrequency);
    device().setFrequency(0);
    EXPECT_EQ(device().frequency(), 1);
}

TEST_F(AccelerometerTest, InstantsAreTheChangeSinceTheReadingBefore) {
    // Left out, z stays at -1. The first reading is compared with the device at rest, (0, 0, -1),
    // so its instants are 0.2, -0.1 and 0.
    device().setGravity(0.2, -0.1);
    runtime.runFor(100, 10);
    device().setGravity(0.5, -0.1, -0.8);
    runtime.runFor(200, 10);
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_DOUBLE_EQ(field(0, "xInstant"), 0.2);
    EXPECT_DOUBLE_EQ(field(0, "yInstant"), -0.1);
    EXPECT_DOUBLE_EQ(field(0, "zInstant"), 0);
    // 0.5 - 0.2 and -0.8 - (-1) are not exact in binary, hence the tolerance. The third reading
    // repeats the second, so its instant is 0.
    EXPECT_NEAR(field(1, "xInstant"), 0.3, 1e-12);
    EXPECT_NEAR(field(1, "zInstant"), 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(field(2, "xInstant"), 0);
    EXPECT_DOUBLE_EQ(field(2, "xGravity"), 0.5);
}

TEST_F(AccelerometerTest, HeldArrowKeysTiltAStepAReadingUpToTheLimit) {
    // The phase comes first, then the key, so "down", "down" presses the down arrow. The result
    // tells whether the key was an arrow.
    EXPECT_TRUE(device().arrowKey("down", "right"));
    EXPECT_TRUE(device().arrowKey("down", "down"));
    EXPECT_FALSE(device().arrowKey("down", "a"));
    runtime.runFor(300, 10);
    ASSERT_EQ(readings.size(), 3u);
    // Each reading adds 0.25 until the limit of 0.5, so the third stays where the second was.
    EXPECT_EQ(field(0, "xGravity"), 0.25);
    EXPECT_EQ(field(1, "xGravity"), 0.5);
    EXPECT_EQ(field(2, "xGravity"), 0.5);
    EXPECT_EQ(field(2, "yGravity"), -0.5);
    // The other way starts from level; letting go levels the axis.
    device().arrowKey("down", "left");
    device().arrowKey("up", "right");  // no longer the held direction
    device().arrowKey("up", "down");
    runtime.runFor(100, 10);
    // A single step from level, not 0.5 - 0.25. Had the release of "right" counted, the axis would
    // be at 0.
    EXPECT_EQ(field(3, "xGravity"), -0.25);
    EXPECT_EQ(field(3, "yGravity"), 0);
    device().arrowKey("up", "left");
    runtime.runFor(100, 10);
    EXPECT_EQ(field(4, "xGravity"), 0);
}

TEST_F(AccelerometerTest, OrientationChangesAreSentOnceAndUnknownNamesRefused) {
    std::vector<std::string> changes;
    runtime.service<nk::RuntimeEvents>().addEventListener(nk::Accelerometer::kOrientationEvent, [&](const nk::TablePtr& e) {
        changes.push_back(e->get("type").asString());
    });
    EXPECT_EQ(device().orientation(), "landscapeRight");
    // Already the current orientation, so nothing is sent; the second "portrait" below is silent
    // for the same reason.
    device().setOrientation("landscapeRight");
    device().setOrientation("portrait");
    device().setOrientation("portrait");
    EXPECT_THROW(device().setOrientation("sideways"), nk::Error);
    EXPECT_EQ(changes, std::vector<std::string>{"portrait"});
    // The refused name left the orientation as it was.
    EXPECT_EQ(device().orientation(), "portrait");
}

}  // namespace
