// Native view coordinates: the scale between the plugins' units and content
// units by device, sizes and points through it, a plugin's own conversion,
// the user-agent text; and the device profile's density.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKNativeInfo.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "tests/support/CaseNames.hpp"

namespace {

// A row of values filled by position. At contentPerPixel 0.5 a content unit covers two screen
// pixels, at 0.25 four.
struct Device {
    const char* platformName;
    const char* model;
    double contentPerPixel;  // the platform's content scale factor
    int density;
};

// A runtime on that device, with the scenario's plugins (absent: all) and sections.
struct NativeInfoRun {
    // One runtime per run, so console counts and plugin answers from one case don't reach the
    // next.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    explicit NativeInfoRun(const Device& d, const std::string& scenario = "{}") {
        auto& device = runtime.service<nk::DeviceProfile>();
        device.platformName = d.platformName;
        device.model = d.model;
        device.density = d.density;
        // A screen 480 x 360 content points, one point for contentPerPixel pixels.
        int w = static_cast<int>(480 / d.contentPerPixel), h = static_cast<int>(360 / d.contentPerPixel);
        // At contentPerPixel 0.5 the screen is 960 x 720 pixels, which is 480 x 360 content units.
        // The content takes 320 of those 360, and the 40 left over put the screen's top edge above
        // content zero.
        runtime.service<nk::Stage>().setMetrics(nk::DisplayMetrics::letterbox(480, 320, w, h));
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(scenario, "s", "."));
        registerModules(runtime.service<nk::ModuleLoader>());
        // The module is loaded last, when the profile, the metrics and the scenario's plugins are
        // already in place for it to read.
        NKRequire::require(NKNativeInfo::kModulePath);
    }
};

struct ScaleCase {
    const char* name;
    Device device;
    // The factor expected on both axes: sizes are multiplied by it, points divided by it.
    double scale;
};

class NativeScale : public ::testing::TestWithParam<ScaleCase> {};

// Sizes and points go opposite ways. At scale 0.5 a 320 x 50 size becomes 160 x 25, while a point
// 100, 50 from the screen's corner becomes 200, 100.
TEST_P(NativeScale, SizesAndPointsGoThroughTheDevicesScale) {
    const ScaleCase& c = GetParam();
    // An empty plugin list leaves the module to its own conversion, which is the one measured
    // here.
    NativeInfoRun run(c.device, R"({"plugins": []})");
    auto scale = NKNativeInfo::calculateQuarnToNativeScale();
    EXPECT_DOUBLE_EQ(scale.x, c.scale);
    EXPECT_DOUBLE_EQ(scale.y, c.scale);
    auto size = NKNativeInfo::convertQuarnSizeToNative(320, 50);
    EXPECT_DOUBLE_EQ(size.x, 320 * c.scale);
    EXPECT_DOUBLE_EQ(size.y, 50 * c.scale);
    const auto& s = NKScreenDimensions::screen();
    ASSERT_LT(s.screenTop, 0) << "a letterboxed screen, so the origin counts";
    // The point is given relative to the screen's corner, so the result is right only if the
    // conversion takes screenLeft and screenTop off before it divides.
    auto point = NKNativeInfo::convertQuarnPointToNative(s.screenLeft + 100, s.screenTop + 50);
    EXPECT_DOUBLE_EQ(point.x, 100 / c.scale);
    EXPECT_DOUBLE_EQ(point.y, 50 / c.scale);
}

// The expected values follow the platform. Android's fit contentPerPixel x density / 160: 0.5 x
// 320 / 160 = 1 and 0.5 x 240 / 160 = 0.75. The desktop keeps its 0.5 although its density is 320
// too. At the same 0.5 an iPhone gives 1 and an iPad 0.5, so the model counts as well.
INSTANTIATE_TEST_SUITE_P(
    Devices, NativeScale,
    ::testing::Values(ScaleCase{"iPhone", {"iPhone OS", "iPhone", 0.5, 160}, 1},
                      ScaleCase{"iPad at a quarter doubles", {"iPhone OS", "iPad", 0.25, 160}, 0.5},
                      ScaleCase{"iPad at a half", {"iPhone OS", "iPad", 0.5, 160}, 0.5},
                      ScaleCase{"Android at a half, 320 dpi", {"Android", "Nexus", 0.5, 320}, 1},
                      ScaleCase{"Android at a half, 240 dpi", {"Android", "Nexus", 0.5, 240}, 0.75},
                      ScaleCase{"desktop", {"Linux", "Linux", 0.5, 320}, 0.5}),
    [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

TEST(NativeInfo, APluginsOwnPointConversionReplacesOriginAndScale) {
    NativeInfoRun run({"iPhone OS", "iPad", 0.25, 160}, R"({"NKNNativeInfo": {"pointConversion": true}})");
    const auto& s = NKScreenDimensions::screen();
    // 100 content units are 400 pixels at a quarter unit each, and at two pixels to an iPad point
    // that makes 200; 50 units make 100 the same way.
    auto point = NKNativeInfo::convertQuarnPointToNative(s.screenLeft + 100, s.screenTop + 50);
    // The stand-in counts in the iPad's points (two pixels, half a content point each).
    EXPECT_DOUBLE_EQ(point.x, 200);
    EXPECT_DOUBLE_EQ(point.y, 100);
    // The plugin's conversion covers points alone: 320 x 0.5 = 160 comes from the scale.
    auto size = NKNativeInfo::convertQuarnSizeToNative(320, 50);
    EXPECT_DOUBLE_EQ(size.x, 160) << "sizes still go through the module's scale";
}

TEST(NativeInfo, TheUserAgentIsThePluginsTextElseTheStandInOfThePlatform) {
    const std::string iPhone = "Mozilla/5.0 (iPhone; U; CPU iPhone OS 4_2 like Mac OS X; en)";
    const std::string android = "Mozilla/5.0 (Linux; U; Android 2.2; en-us; Nexus One Build/FRF91)";
    struct Case {
        const char* name;
        Device device;
        const char* scenario;
        std::string startsWith;
    };
    // The platform's own text depends on the plugin being there: with the plugin silent Android
    // gets the Android text, with no plugin at all it gets the iPhone one.
    const Case cases[] = {
        {"plugin text", {"Android", "Nexus", 1, 160}, R"({"NKNNativeInfo": {"userAgent": "WebView/1"}})", "WebView/1"},
        {"empty on iOS", {"iPhone OS", "iPhone", 1, 160}, "{}", iPhone},
        {"empty on Android", {"Android", "Nexus", 1, 160}, "{}", android},
        {"no plugin on Android", {"Android", "Nexus", 1, 160}, R"({"plugins": []})", iPhone},
    };
    for (const auto& c : cases) {
        NativeInfoRun run(c.device, c.scenario);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test, and whatever follows the prefix is left open.
        EXPECT_EQ(NKNativeInfo::getUserAgent().rfind(c.startsWith, 0), 0u) << c.name << ": " << NKNativeInfo::getUserAgent();
    }
    // Nothing is asked of the module here: loading it without its plugin is enough to print the
    // message, and exactly once.
    NativeInfoRun without({"Linux", "Linux", 1, 160}, R"({"plugins": []})");
    EXPECT_EQ(without.runtime.console().count("Quarn Enterprise: NKNNativeInfo missing."), 1u);
}

TEST(NativeInfo, TheModulesRecordAnswersEachPairAsTwoResults) {
    NativeInfoRun run({"Android", "Nexus", 0.5, 320});
    nk::Value info = NKRequire::require(NKNativeInfo::kModulePath);
    // The scale is 0.5 x 320 / 160 = 1, so the size comes back unchanged, as two separate values
    // instead of one x, y pair.
    EXPECT_EQ(info["convertQuarnSizeToNative"].call({320, 50}), (nk::Values{320, 50}));
    EXPECT_EQ(info["calculateQuarnToNativeScale"].call(), (nk::Values{1, 1}));
}

TEST(DeviceProfileDensity, ADensityIsAWholeNumberOfDotsPerInch) {
    auto file = std::filesystem::path(::testing::TempDir()) / "density-device.json";
    nk::DeviceProfile device;
    EXPECT_EQ(device.density, 160);
    // The temporary stream closes at the end of the statement, so the text is on disk before load
    // reads it.
    std::ofstream(file) << R"({"platformName": "Android", "density": 320})";
    device.load(file);
    EXPECT_EQ(device.density, 320);
    // Zero, a fraction, a text and a number too large are each refused with the same message.
    for (const char* bad : {"0", "320.5", "\"high\"", "5000"}) {
        std::ofstream(file) << std::string(R"({"density": )") + bad + "}";
        try {
            device.load(file);
            // Records the failure without leaving the loop, so the other bad values are still
            // tried.
            ADD_FAILURE() << bad << " taken";
        } catch (const nk::Error& e) {
            EXPECT_NE(std::string(e.what()).find("field 'density' must be a whole number"), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove(file);
}

}  // namespace
