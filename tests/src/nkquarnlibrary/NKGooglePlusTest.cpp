/*
 * Checks which form a +1 button takes: a native button from the plugin, nothing at all, or a red
 * placeholder rectangle. Store, debug flag, platform and plugin decide this when the module loads,
 * so each test first calls start() with its own combination. It then asks for a button and looks
 * at the bounds the plugin shows, the placeholder and the console.
 */
#include <gtest/gtest.h>

#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/PlusOnePlugin.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "nkquarnlibrary/NKGooglePlus.hpp"
#include "nkquarnlibrary/NKNativeInfo.hpp"
#include "src/StartupFixture.hpp"

namespace {

namespace GP = NKGooglePlus;

// The +1 module of a build for a store, debug or not, on a device, with or
// without the plugin.
class PlusOne : public startuptest::StartupFixture {
protected:
    // The inherited setup is left out because the settings differ per test and must be in place
    // before the module loads. Each test calls start() instead.
    void SetUp() override {}
    // The order matters: device, plugins, modules and the two globals come first, and GP::load()
    // runs last because it makes its choice from them.
    void start(const char* store, bool debug, const char* platform, bool plugin, int density = 160) {
        auto& device = runtime.service<nk::DeviceProfile>();
        device.platformName = platform;
        device.density = density;
        // An empty plugin list takes the plugin away, while a scenario that says nothing about
        // plugins leaves it available.
        nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse(
                                                  plugin ? "{}" : R"({"plugins": []})", "test", "."));
        registerModules(loader());
        runtime.setGlobal("configNK", nk::Table::record({{"debug", debug}, {"androidBundle", "com.example.plumes"}}));
        runtime.setGlobal("NKStore", nk::Table::record({{store, true}}));
        GP::load();
    }
    nk::PlusOnePlugin& plugin() { return runtime.service<nk::PlusOnePlugin>(); }
};

TEST_F(PlusOne, TheNativeButtonIsPlacedByItsAnchorInDevicePoints) {
    start("google", false, "Android", true, 320);
    EXPECT_EQ(runtime.console().count("NKGooglePlus: using NativeModule with bundle 'com.example.plumes'"), 1u);
    auto at = NKNativeInfo::convertQuarnPointToNative(200, 100);
    // Anchors of 0.5 centre the button on the point, so its corner lies half a button away.
    GP::newPlusOneButton(200, 100, GP::ButtonSizeStandard, GP::AnnotationTypeBubble, 0.5, 0.5);
    ASSERT_TRUE(plugin().shownBounds());
    const auto& m = runtime.service<nk::Stage>().metrics();
    // The plugin's bounds are in stage units, so the expected edges are scaled back from native
    // points and moved by the stage's origin.
    double unit = NKNativeInfo::calculateQuarnToNativeScale().x;
    // 106 points left of and 24 points above the converted point.
    EXPECT_NEAR(plugin().shownBounds()->xMin, m.originX + (at.x - 106) * unit, 1e-6);
    EXPECT_NEAR(plugin().shownBounds()->yMin, m.originY + (at.y - 24) * unit, 1e-6);
    EXPECT_TRUE(GP::isVisible());
    EXPECT_FALSE(GP::placeholder()) << "a release build draws no placeholder";
    GP::removePlusOneButton();
    EXPECT_FALSE(plugin().shownBounds());
}

TEST_F(PlusOne, AReleaseBuildForTheAppleStoreGetsTheEmptyModule) {
    start("apple", false, "iPhone OS", true);
    EXPECT_FALSE(GP::isVisible());
    GP::newPlusOneButton(10, 10);
    EXPECT_FALSE(plugin().shownBounds());
    EXPECT_FALSE(GP::placeholder());
}

TEST_F(PlusOne, ADebugBuildOnAndroidWithoutThePluginDrawsTheRedPlaceholder) {
    // The store is the same as in the test before, so it is debug and Android that lead to the
    // attempt to use the plugin and then to the placeholder.
    start("apple", true, "Android", false);
    EXPECT_EQ(runtime.console().count("Quarn Enterprise: NKNGooglePlus missing."), 1u);
    EXPECT_EQ(runtime.console().count("NKGooglePlus: using DummyModule"), 1u);
    EXPECT_TRUE(GP::isVisible());
    GP::newPlusOneButton(100, 50, GP::ButtonSizeMedium, GP::AnnotationTypeNone, 1, 0);
    // The second call must replace the first placeholder, which the count of rectangles below
    // confirms.
    GP::newPlusOneButton(100, 50, GP::ButtonSizeMedium, GP::AnnotationTypeNone, 1, 0);
    auto rect = GP::placeholder();
    ASSERT_TRUE(rect);
    // Child positions count from 1, so an index above 0 means the rectangle sits directly on the
    // stage's root.
    EXPECT_EQ(runtime.service<nk::Stage>().root().indexOf(rect.get()) > 0, true);
    auto scale = NKNativeInfo::calculateQuarnToNativeScale();
    auto b = rect->contentBounds();
    EXPECT_NEAR(b.width(), 32 * scale.x, 1e-6);
    EXPECT_NEAR(b.xMax, 100, 1e-6) << "anchored by its right edge";
    std::size_t rects = 0;
    for (const auto& child : runtime.service<nk::Stage>().root().children()) rects += dynamic_cast<nk::Rect*>(child.get()) != nullptr;
    EXPECT_EQ(rects, 1u) << "at most one placeholder";
    GP::removePlusOneButton();
    EXPECT_FALSE(GP::placeholder());
}

}  // namespace
