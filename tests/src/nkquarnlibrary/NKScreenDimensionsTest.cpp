/*
 * Checks how the visible screen area is worked out in content points and how device flags are
 * derived from a device profile. The screen tests change the profile first and then ask for the
 * dimensions, because loading happens once per runtime and also changes the content size that the
 * stage reports. The device tests pass a profile straight to describe() and need no runtime. Two
 * further tests cover the global records that loading leaves behind.
 */
#include <gtest/gtest.h>

#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "tests/support/CaseNames.hpp"

namespace {

// The first two numbers are pixels and the rest are content points. For 1136 x 640 the scale is
// 640 / 320 = 2, so 568 points are visible: 88 more than 480, or 44 on each side, which gives left
// -44 and right 524. For 1024 x 768 the width sets the scale, 360 points are visible in height,
// and top is -20.
struct ScreenCase {
    int pixelWidth, pixelHeight;
    const char* model;
    double left, top, width, height, right, bottom, centerY;
};

class ScreenDimensions : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenDimensions, TheVisibleAreaBecomesTheReportedContentSize) {
    const ScreenCase& c = GetParam();
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& device = runtime.service<nk::DeviceProfile>();
    // The profile must be filled in before the first call of screen(), which loads the dimensions
    // from it.
    device.screenWidth = c.pixelWidth;
    device.screenHeight = c.pixelHeight;
    device.model = c.model;
    const auto& s = NKScreenDimensions::screen();
    EXPECT_NEAR(s.screenLeft, c.left, 1e-6);
    EXPECT_NEAR(s.screenTop, c.top, 1e-6);
    EXPECT_NEAR(s.screenWidth, c.width, 1e-6);
    EXPECT_NEAR(s.screenHeight, c.height, 1e-6);
    EXPECT_NEAR(s.screenRight, c.right, 1e-6);
    EXPECT_NEAR(s.screenBottom, c.bottom, 1e-6);
    EXPECT_EQ(s.centerX, 240);
    // The centre is that of the visible area: -20 + 360 / 2 = 160 on the iPad row, but 310 / 2 =
    // 155 on the Kindle Fire row, whose height is 10 less.
    EXPECT_NEAR(s.centerY, c.centerY, 1e-6);
    // The same figures are also published as globals.
    EXPECT_EQ(runtime.global("screenWidth").asNumber(), s.screenWidth);
    EXPECT_EQ(runtime.global("screenBottom").asNumber(), s.screenBottom);

    // The platform's first content size is kept; from now on it reports the visible area.
    nk::Value old = runtime.global("NK")["old"]["display"];
    EXPECT_EQ(old["contentWidth"].asNumber(), 480);
    EXPECT_EQ(old["contentHeight"].asNumber(), 320);
    auto& stage = runtime.service<nk::Stage>();
    EXPECT_NEAR(stage.contentWidth(), c.width, 1e-6);
    // The tablet's correction comes after: the reported height keeps the uncorrected value.
    EXPECT_NEAR(stage.contentHeight(), c.height + (std::string(c.model) == "Kindle Fire" ? 10 : 0), 1e-6);
}

// Landscape: the content area is 480 x 320 points.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenDimensions,
    ::testing::Values(ScreenCase{960, 640, "Linux", 0, 0, 480, 320, 480, 320, 160},       // 3:2, no margin
                      ScreenCase{1136, 640, "iPhone", -44, 0, 568, 320, 524, 320, 160},   // wider
                      ScreenCase{1024, 768, "iPad", 0, -20, 480, 360, 480, 340, 160},     // taller
                      ScreenCase{1136, 640, "Kindle Fire", -44, 0, 568, 310, 524, 310, 155},
                      ScreenCase{1136, 640, "KFTT", -44, 0, 568, 320, 524, 320, 160}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) {
        // Model and size are joined because 1136 x 640 occurs with three models, and test names
        // within a suite have to be unique.
        const ScreenCase& c = info.param;
        return plumes::testing::caseName(
            std::string(c.model) + std::to_string(c.pixelWidth) + "x" + std::to_string(c.pixelHeight), info.index);
    });

TEST(ScreenDimensionsLoad, RunsOnceAndKeepsAnExistingNKRecord) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto nkRecord = nk::Table::record({{"kept", true}});
    runtime.setGlobal("NK", nkRecord);
    NKScreenDimensions::load();
    // A size of 1 x 1 serves as a marker: if the second load did its work again, it would
    // overwrite it with the visible area.
    runtime.service<nk::Stage>().setReportedContentSize(1, 1);
    NKScreenDimensions::load();  // nothing again
    // Loading adds its "old" entry to the table that was already there; the global still refers to
    // the same table and keeps its other fields.
    EXPECT_EQ(runtime.global("NK").asTable(), nkRecord);
    EXPECT_TRUE(nkRecord->get("kept").asBool());
    EXPECT_EQ(runtime.service<nk::Stage>().contentWidth(), 1);
    EXPECT_EQ(nkRecord->get("old")["display"]["contentWidth"].asNumber(), 480);
}

// The first five fields are copied into the profile, followed by the display size in inches, where
// 0 stands for a size that was not given. The rest are the expected results.
struct DeviceCase {
    const char* platformName;
    const char* model;
    const char* environment;
    const char* architecture;
    const char* version;
    double inchesW, inchesH;
    bool android, iPad, kindle, tablet, simulator, highP;
    int majorVersion;
};

class DeviceFlags : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceFlags, FollowTheDeviceTheProfileDescribes) {
    const DeviceCase& c = GetParam();
    nk::DeviceProfile d;
    d.platformName = c.platformName;
    d.model = c.model;
    d.environment = c.environment;
    d.architecture = c.architecture;
    d.platformVersion = c.version;
    d.displayWidthInches = c.inchesW;
    d.displayHeightInches = c.inchesH;
    auto p = NKDevices::describe(d);
    EXPECT_EQ(p.android, c.android);
    EXPECT_EQ(p.iPad, c.iPad);
    EXPECT_EQ(p.kindle, c.kindle);
    EXPECT_EQ(p.tablet, c.tablet);
    EXPECT_EQ(p.simulator, c.simulator);
    EXPECT_EQ(p.shouldEnableHighP, c.highP);
    EXPECT_EQ(p.majorVersion, c.majorVersion);
}

// The iPhone rows turn highP on at 5,2 but not at 4,1. The row with 10,3 guards the comparison by
// number, since as text "10" sorts before "5"; version "10" likewise has to give 10 and not 1. A
// version without digits gives 0. An Android device of 4 x 6 inches is a tablet, while one without
// a size is not, even when it is a Kindle.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceFlags,
    ::testing::Values(
        DeviceCase{"Linux", "Linux", "device", "x86_64", "6.1.0", 0, 0, false, false, false, false, false, true, 6},
        DeviceCase{"iPhone OS", "iPhone", "device", "iPhone4,1", "7.1", 0, 0, false, false, false, false, false, false, 7},
        DeviceCase{"iPhone OS", "iPhone", "device", "iPhone5,2", "8.1", 0, 0, false, false, false, false, false, true, 8},
        DeviceCase{"iPhone OS", "iPod touch", "device", "iPod5,1", "v", 0, 0, false, false, false, false, false, true, 0},
        DeviceCase{"iPhone OS", "iPad", "device", "iPad3,4", "9", 0, 0, false, true, false, true, false, true, 9},
        DeviceCase{"Android", "Nexus", "device", "armv7", "4.4", 4, 6, true, false, false, true, false, false, 4},
        DeviceCase{"Android", "Phone", "device", "armv7", "4.4", 0, 0, true, false, false, false, false, false, 4},
        DeviceCase{"Android", "KFTT", "device", "armv7", "4.0", 0, 0, true, false, true, false, false, false, 4},
        DeviceCase{"iPhone OS", "iPhone", "device", "iPhone10,3", "14.2", 0, 0, false, false, false, false, false, true, 14},
        DeviceCase{"iPhone OS", "iPhone", "device", "iPhone3,1", "6.1", 0, 0, false, false, false, false, false, false, 6},
        DeviceCase{"Android", "Phone", "device", "armv8", "10", 0, 0, true, false, false, false, false, false, 10},
        DeviceCase{"Mac OS X", "iPad Simulator", "simulator", "i386", "10.9", 0, 0, false, true, false, true, true, true, 10}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) {
        // The model alone repeats, as with "Phone" and "iPhone", so architecture and version are
        // added to tell the rows apart.
        const DeviceCase& c = info.param;
        return plumes::testing::caseName(std::string(c.model) + " " + c.architecture + " " + c.version, info.index);
    });

TEST(DeviceFlagsRecord, ThePlatformRecordHoldsOnlyTheTrueSystemFlags) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    NKDevices::load();
    nk::Value p = runtime.global("platform");
    EXPECT_EQ(p["name"].asString(), "linux");
    // A system flag that does not apply is left out of the record, so it reads as nil, whereas
    // simulator is stored even when false. Code that compares with false has to keep the two
    // apart.
    EXPECT_TRUE(p["android"].isNil());
    EXPECT_TRUE(p["ios"].isNil());
    EXPECT_EQ(p["simulator"], nk::Value(false));  // a Linux run is no simulator
    EXPECT_EQ(p["shouldEnableHighP"], nk::Value(true));
    EXPECT_TRUE(p["majorVersion"].isNumber());
}

}  // namespace
