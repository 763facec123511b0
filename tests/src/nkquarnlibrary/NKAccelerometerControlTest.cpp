// Accelerometer control: the mapping of readings onto the box by orientation,
// clamps, calibration, factors, totals, and its listeners' lifetime.
#include <gtest/gtest.h>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/input/Accelerometer.hpp"
#include "nkquarnlibrary/NKAccelerometerControl.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "support/CaseNames.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKAccelerometerControl::AccelerometerControl;
using nk::Table;
using nk::Value;

// Collects the events a control sends while tests feed the runtime's accelerometer, either by hand
// through read() or by letting its clock run.
class AccelerometerControlTest : public testsupport::ControlsHarness {
protected:
    std::vector<nk::TablePtr> sent;
    // Kept so that TearDown can remove the listener, whose lambda captures this fixture.
    nk::RuntimeEvents::Id listening = 0;

    void SetUp() override {
        ControlsHarness::SetUp();
        listening = runtime.service<nk::RuntimeEvents>().addEventListener(
            NKAccelerometerControl::kAccelerometerControlEvent, [this](const nk::TablePtr& e) { sent.push_back(e); });
    }
    void TearDown() override { runtime.service<nk::RuntimeEvents>().removeEventListener(listening); }

    // A control made through the module record, active, over a 0..400 x 0..200 box.
    std::shared_ptr<AccelerometerControl> control(std::initializer_list<std::pair<Value, Value>> extra = {}) {
        // Going through the loader and the record's "new" also covers the module's registration,
        // which a direct call to newAccelerometerControl would pass by.
        auto loaded = runtime.service<nk::ModuleLoader>().load(NKAccelerometerControl::kModulePath);
        EXPECT_TRUE(loaded.found) << loaded.message;
        auto params = Table::record({{"xMin", 0}, {"xMax", 400}, {"yMin", 0}, {"yMax", 200}});
        // Set after the box, so a test may replace its bounds as well as add other parameters.
        for (const auto& [k, v] : extra) params->set(k, v);
        auto c = nk::get(loaded.value, "new").call1({Value(params)}).as<AccelerometerControl>();
        c->activate();
        return c;
    }
    // Sends one reading at once, without running the clock: gravity first, with z fixed at -1,
    // then the instant acceleration with z at 0.
    void read(double xg, double yg, double xi = 0, double yi = 0) {
        runtime.service<nk::Accelerometer>().send({xg, yg, -1, xi, yi, 0});
    }
};

// An empty record must be filled in by the constructor. The device reports landscapeRight, which
// the default list lacks, so the control takes the first listed orientation, and with no offset it
// rests in the middle of the screen.
TEST_F(AccelerometerControlTest, DefaultsComeFromTheScreenAndFollowPortraitOnALandscapeDevice) {
    auto params = Table::make();
    auto c = NKAccelerometerControl::newAccelerometerControl(params);
    const auto& screen = NKScreenDimensions::screen();
    EXPECT_EQ(c->xMin, screen.screenLeft);
    EXPECT_EQ(c->yMax, screen.screenBottom);
    EXPECT_EQ(c->xGravityMax, 0.5);
    EXPECT_EQ(c->yGravityScale, 2);
    EXPECT_EQ(params->get("frequency").asNumber(), 10) << "the caller's record is completed";
    EXPECT_EQ(runtime.service<nk::Accelerometer>().orientation(), "landscapeRight");
    EXPECT_EQ(c->horizontalAxis, "x") << "the device's orientation is not supported: the first one is taken";
    EXPECT_EQ(c->x, (screen.screenLeft + screen.screenRight) / 2);
    EXPECT_EQ(c->xGravityOffset, 0);
}

// One reading and its expected result: xg and yg are the device's raw gravity, xGravity and
// yGravity the values after orientation, factor and clamp, and x and y the place in the 400 x 200
// box.
struct MappingCase {
    const char* name;
    const char* orientation;  // supported alone, or nullptr for the defaults
    double xAcceleration, yAcceleration;
    double xg, yg;
    double xGravity, yGravity, x, y;
};

class AccelerometerMapping : public AccelerometerControlTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(AccelerometerMapping, PutsTheReadingInTheBox) {
    const MappingCase& m = GetParam();
    std::initializer_list<std::pair<Value, Value>> factors = {{"xAcceleration", m.xAcceleration},
                                                             {"yAcceleration", m.yAcceleration}};
    auto c = control(factors);
    if (m.orientation) {
        // The list must be replaced before the orientation changes, since the control ignores
        // orientations it does not list. The device starts in landscapeRight, so the step through
        // faceUp, itself unlisted, makes the next call a real change in that case too.
        c->suportedOrientations = {m.orientation};
        runtime.service<nk::Accelerometer>().setOrientation("faceUp");
        runtime.service<nk::Accelerometer>().setOrientation(m.orientation);
    }
    read(m.xg, m.yg);
    // Fatal, because the checks below index sent[0].
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NEAR(c->xGravity, m.xGravity, 1e-9);
    EXPECT_NEAR(c->yGravity, m.yGravity, 1e-9);
    EXPECT_NEAR(c->x, m.x, 1e-9);
    EXPECT_NEAR(c->y, m.y, 1e-9);
    EXPECT_NEAR(sent[0]->get("xGravity").asNumber(), m.xGravity, 1e-9);
    EXPECT_NEAR(sent[0]->get("y").asNumber(), m.y, 1e-9);
    EXPECT_EQ(sent[0]->get("name").asString(), "accelerometerControl");
    EXPECT_EQ(sent[0]->get("zGravity").asNumber(), -1) << "the reading's other fields pass";
}

// From the centre (200, 100), gravity of 0.5 reaches an edge: x = 200 + xGravity * 2 * 200 and y =
// 100 + yGravity * 2 * 100. QuarterRight gives 200 + 0.25 * 400 = 300. Portrait turns yg over, so
// 0.3 becomes -0.3 and y = 100 - 60 = 40. LandscapeLeft swaps the axes: x follows yg (0.1, so 240)
// and y follows -xg (-0.2, so 60).
INSTANTIATE_TEST_SUITE_P(
    Cases, AccelerometerMapping,
    ::testing::Values(MappingCase{"QuarterRight", nullptr, 1, 1, 0.25, 0, 0.25, 0, 300, 100},
                      MappingCase{"ClampedAtHalf", nullptr, 1, 1, 0.7, 0, 0.5, 0, 400, 100},
                      MappingCase{"PortraitYUpwards", nullptr, 1, 1, 0, 0.3, 0, -0.3, 200, 40},
                      MappingCase{"LandscapeRight", "landscapeRight", 1, 1, 0.2, 0, 0, 0.2, 200, 140},
                      MappingCase{"LandscapeLeft", "landscapeLeft", 1, 1, 0.2, 0.1, 0.1, -0.2, 240, 60},
                      MappingCase{"UpsideDown", "portraitUpsideDown", 1, 1, 0.1, 0.1, -0.1, 0.1, 160, 120},
                      MappingCase{"DoubleHorizontal", nullptr, 2, 1, 0.1, 0.1, 0.2, -0.1, 280, 80},
                      MappingCase{"TripleVertical", nullptr, 1, 3, 0.1, 0.1, 0.1, -0.3, 240, 40}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return plumes::testing::caseName(info.param.name, info.index); });

// Uncalibrated, this reading would put the control at (240, 140). calibrate() takes the last
// reading as the new zero, so one must arrive first; the same reading then lands on the centre,
// and its instant part of 0.05 is cancelled too.
TEST_F(AccelerometerControlTest, CalibrationMakesTheLastReadingLevel) {
    auto c = control();
    read(0.1, -0.2, 0.05, 0);
    c->calibrate();
    read(0.1, -0.2, 0.05, 0);
    EXPECT_DOUBLE_EQ(c->x, 200);
    EXPECT_DOUBLE_EQ(c->y, 100);
    EXPECT_DOUBLE_EQ(c->xInstant, 0);
}

TEST_F(AccelerometerControlTest, InstantsAddUpAndAreNotClamped) {
    auto c = control();
    // Gravity stays 0, so the totals come from the instants alone: 0.1 + 0.2 - 0.05 = 0.25, and
    // three times -0.9 is -2.7, far beyond the 0.5 at which gravity is clamped. The y sign is
    // turned over as it is for gravity.
    for (double xi : {0.1, 0.2, -0.05}) read(0, 0, xi, 0.9);
    EXPECT_NEAR(c->xGravityTotal, 0.25, 1e-12);
    EXPECT_NEAR(c->yGravityTotal, -2.7, 1e-12);
    EXPECT_NEAR(sent.back()->get("xGravityTotal").asNumber(), 0.25, 1e-12);
    EXPECT_NEAR(sent.back()->get("yInstant").asNumber(), -0.9, 1e-12);
}

TEST_F(AccelerometerControlTest, AnUnsupportedOrientationChangesNothing) {
    auto c = control();
    // Had it been accepted, the horizontal axis would no longer be "x", as landscapeLeft takes it
    // from the device's y.
    runtime.service<nk::Accelerometer>().setOrientation("landscapeLeft");
    EXPECT_EQ(c->horizontalAxis, "x");
    runtime.service<nk::Accelerometer>().setOrientation("portraitUpsideDown");
    EXPECT_EQ(c->xOrientation, -1);
    c->setOrientation("faceUp");  // not in the list
    EXPECT_EQ(c->xOrientation, -1);
}

// An empty list is not the same as a missing one, which gets the defaults: it leaves no first
// orientation to fall back on, so construction fails.
TEST_F(AccelerometerControlTest, AnEmptyListOfOrientationsStops) {
    EXPECT_EQ(failure([&] {
                  NKAccelerometerControl::newAccelerometerControl(
                      Table::record({{"suportedOrientations", Value(Table::make())}}));
              }),
              NKAccelerometerControl::kEmptyOrientations);
}

TEST_F(AccelerometerControlTest, ReadingsOfTheDeviceMoveItWhileActiveOnly) {
    auto c = control({{"frequency", 20}});
    EXPECT_EQ(runtime.service<nk::Accelerometer>().frequency(), 20);
    runtime.service<nk::Accelerometer>().setGravity(-0.25, 0);
    runFor(100);
    // At 20 readings a second one comes every 50 ms, so 100 ms bring two. Gravity of -0.25 moves x
    // to 200 - 100 = 100.
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_DOUBLE_EQ(c->x, 100);
    c->deactivate();
    runFor(100);
    EXPECT_EQ(sent.size(), 2u);
    // Activated again so that the control is dropped while listening; after deactivate() the final
    // check would prove nothing about its destruction.
    c->activate();
    c.reset();  // a dropped control listens no more
    runFor(100);
    EXPECT_EQ(sent.size(), 2u);
    // The fixture's own listener is on the control's event, not the accelerometer's, so it does
    // not count here.
    EXPECT_FALSE(runtime.service<nk::RuntimeEvents>().hasListeners(nk::Accelerometer::kEvent));
}

}  // namespace
