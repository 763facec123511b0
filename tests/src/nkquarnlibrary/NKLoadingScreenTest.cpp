/*
 * Tests the loading screen that stands between two scenes: on phone platforms it shows a launch
 * image, a filling bar and a tip, then changes to the target scene. The fixture owns a runtime,
 * sets the device it pretends to be and registers scenes that record when their views are built.
 * Tests start a screen, run the clock and look at its parts, which exist only while it is shown.
 * Launch image names and the scene manager's own loading are checked as well.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKLoadingScreen.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKText.hpp"

namespace {

// Makes a resource folder holding only the fonts, which the tip's text needs, so that no launch
// image can be found. The folder is emptied first because a file left from an earlier run would
// undo that.
nk::RuntimeOptions optionsWithoutLaunchImages() {
    auto o = nk::RuntimeOptions::forTests();
    o.resourceDir = o.documentsDir.string() + "-resources";
    std::filesystem::remove_all(o.resourceDir);
    std::filesystem::create_directories(o.resourceDir);
    std::filesystem::copy(std::filesystem::path(PLUMES_DEFAULT_RESOURCE_DIR) / "fonts", o.resourceDir / "fonts",
                          std::filesystem::copy_options::recursive);
    return o;
}

class LoadingScreen : public ::testing::Test {
protected:
    explicit LoadingScreen(nk::RuntimeOptions options = nk::RuntimeOptions::forTests()) : runtime(options) {}
    // Declared before scenes, whose initializer asks this runtime for the service; members are
    // initialized in declaration order.
    nk::Runtime runtime;
    nk::SceneManager& scenes = runtime.service<nk::SceneManager>();
    std::vector<std::string> built;

    void device(const std::string& platformName, const std::string& model = "") {
        auto& d = runtime.service<nk::DeviceProfile>();
        d.platformName = platformName;
        if (!model.empty()) d.model = model;
    }
    void addScene(const std::string& name) {
        scenes.registerScene(name, [this, name](const nk::Value& params) {
            // Noted when the view is built, not when the scene is loaded, so tests can tell the
            // two apart.
            built.push_back(name + ":" + nk::get(params, "level").toString());
            auto g = nk::Group::create();
            g->insert(nk::Rect::create(10, 10));
            return g;
        });
    }
};

TEST_F(LoadingScreen, ElsewhereThanPhonesTheSceneChangesAtOnce) {
    addScene("map");
    NKLoadingScreen::gotoSceneWithLoading("map", nk::Table::record({{"level", 3}}));
    EXPECT_EQ(scenes.currentSceneName(), "map");
    EXPECT_EQ(built, std::vector<std::string>{"map:3"});
    EXPECT_FALSE(NKLoadingScreen::loadingGroup());
}

TEST_F(LoadingScreen, OnAndroidTheBarFillsAndThenTheTargetIsShown) {
    device("Android");
    addScene("map");
    // The target scene is loaded at once but its view waits until the bar is full. The group is
    // held in a local pointer because the screen lets go of it at the change, and its removal is
    // checked afterwards.
    NKLoadingScreen::gotoSceneWithLoading("map", nk::Table::record({{"level", 2}, {"loadTime", 1000}}));
    auto group = NKLoadingScreen::loadingGroup();
    ASSERT_TRUE(group);
    EXPECT_TRUE(scenes.isLoaded("map")) << "loaded ahead of time";
    EXPECT_TRUE(built.empty()) << "without its view";
    auto parts = NKLoadingScreen::parts();
    const auto& screen = NKScreenDimensions::screen();
    EXPECT_DOUBLE_EQ(parts.fill->width(), 10);
    EXPECT_DOUBLE_EQ(parts.fill->x(), screen.centerX - 98);
    EXPECT_DOUBLE_EQ(parts.frame->y(), screen.centerY + 100);
    EXPECT_DOUBLE_EQ(parts.bar->alpha(), 0);
    EXPECT_EQ(NKText::textOf(*parts.tip), "Loading...");
    runtime.runFor(500, 10);
    // The fill grows from 10 to 200 over loadTime, so half the time gives 10 + 0.5 * 190 = 105.
    EXPECT_NEAR(parts.fill->width(), 105, 2);
    EXPECT_DOUBLE_EQ(parts.bar->alpha(), 1) << "faded in within 250 ms";
    EXPECT_EQ(scenes.currentSceneName(), "");
    runtime.runFor(520, 10);
    EXPECT_EQ(scenes.currentSceneName(), "map");
    EXPECT_EQ(built, std::vector<std::string>{"map:2"});
    EXPECT_TRUE(group->removed());
    EXPECT_FALSE(NKLoadingScreen::loadingGroup());
}

TEST_F(LoadingScreen, ShowWithoutTargetStaysUntilHidden) {
    device("iPhone OS", "iPhone");
    // barX sets the left edge for the groove and the fill alike. With no target given, a full bar
    // changes nothing and the screen waits for hideLoadingScreen.
    NKLoadingScreen::showLoadingScreen(nk::Table::record({{"loadTime", 100}, {"barX", 50}, {"barY", 60}}));
    auto parts = NKLoadingScreen::parts();
    EXPECT_DOUBLE_EQ(parts.groove->x(), 50);
    runtime.runFor(300);
    EXPECT_DOUBLE_EQ(parts.fill->width(), 200);
    EXPECT_DOUBLE_EQ(parts.fill->x(), 50);
    ASSERT_TRUE(NKLoadingScreen::loadingGroup());
    NKLoadingScreen::hideLoadingScreen();
    EXPECT_FALSE(NKLoadingScreen::loadingGroup());
    NKLoadingScreen::hideLoadingScreen();  // nothing shown: nothing happens
}

TEST_F(LoadingScreen, HidingCancelsTheFillSoNoSceneChangeFollows) {
    device("Android");
    addScene("map");
    NKLoadingScreen::gotoSceneWithLoading("map", nk::Table::record({{"loadTime", 200}}));
    // Taken before hiding, so its width can still be read afterwards; a width below 200 shows that
    // the growth itself stopped and not only the scene change.
    auto fill = NKLoadingScreen::parts().fill;
    runtime.runFor(100);
    NKLoadingScreen::hideLoadingScreen();
    runtime.runFor(300);
    EXPECT_EQ(scenes.currentSceneName(), "");
    EXPECT_LT(fill->width(), 200);
}

TEST_F(LoadingScreen, ASecondScreenReplacesTheFirst) {
    device("Android");
    NKLoadingScreen::showLoadingScreen();
    auto first = NKLoadingScreen::loadingGroup();
    NKLoadingScreen::showLoadingScreen();
    EXPECT_TRUE(first->removed()) << "the first would otherwise stay with nothing able to remove it";
    NKLoadingScreen::hideLoadingScreen();
    EXPECT_FALSE(NKLoadingScreen::loadingGroup());
}

TEST_F(LoadingScreen, AfterTheChangeAPlainScreenDoesNotGoThereAgain) {
    device("Android");
    addScene("map");
    NKLoadingScreen::gotoSceneWithLoading("map", nk::Table::record({{"loadTime", 100}}));
    runtime.runFor(200);
    ASSERT_EQ(scenes.history().size(), 1u);
    // The target of the finished change must not linger: if it did, this screen would go to "map"
    // again, adding to the history and removing itself.
    NKLoadingScreen::showLoadingScreen(nk::Table::record({{"loadTime", 100}}));
    runtime.runFor(200);
    EXPECT_EQ(scenes.history().size(), 1u);
    EXPECT_TRUE(NKLoadingScreen::loadingGroup());
}

TEST_F(LoadingScreen, LaunchImagesByOrientationAndDevice) {
    // The default screen: landscape, 480 x 320 points.
    struct Case {
        std::string platform, model;
        bool dense;
        std::vector<std::string> names;
        double rotation;
    };
    // Phone images are portrait, so a landscape screen turns them by -90; the iPad has landscape
    // images of its own and needs no turn. On iPhone OS a scale of 2 picks the @2x name, while
    // Android keeps the plain one.
    const std::vector<Case> cases = {
        {"Android", "", true, {"Default.png"}, -90},
        {"iPhone OS", "iPhone", true, {"Default@2x~iphone.png"}, -90},
        {"iPhone OS", "iPhone", false, {"Default~iphone.png"}, -90},
        {"iPhone OS", "iPad", true, {"Default-Landscape@2x~ipad.png"}, 0},
        {"iPhone OS", "iPad", false, {"Default-Landscape~ipad.png"}, 0},
    };
    for (const auto& c : cases) {
        // The calls below take no runtime and answer for this newest one, so a new runtime per
        // case keeps device settings from leaking into the next.
        nk::Runtime fresh{nk::RuntimeOptions::forTests()};
        auto& d = fresh.service<nk::DeviceProfile>();
        d.platformName = c.platform;
        if (!c.model.empty()) d.model = c.model;
        auto metrics = fresh.service<nk::Stage>().metrics();
        metrics.scale = c.dense ? 2 : 1;
        fresh.service<nk::Stage>().setMetrics(metrics);
        std::vector<std::string> names;
        for (const auto& l : NKLoadingScreen::launchImageCandidates()) names.push_back(l.name);
        EXPECT_EQ(names, c.names) << c.platform << " " << c.model;
        EXPECT_EQ(NKLoadingScreen::launchImageRotation(), c.rotation);
    }
    nk::Runtime wide{nk::RuntimeOptions::forTests()};
    auto& d = wide.service<nk::DeviceProfile>();
    d.platformName = "Android";
    // A screen 1136 wide is 568 points at two pixels a point, which puts the taller image first in
    // the list and leaves another candidate after it.
    d.screenWidth = 1136;
    auto names = NKLoadingScreen::launchImageCandidates();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, "Default-568h@2x.png");
    EXPECT_EQ(names[0].height, 568);
}

TEST_F(LoadingScreen, TheLaunchImageIsShownCentred) {
    device("Android");
    NKLoadingScreen::showLoadingScreen();
    auto image = NKLoadingScreen::parts().launchImage;
    ASSERT_TRUE(image);
    // As the first child of the group, the image lies beneath the bar and the tip.
    EXPECT_EQ(NKLoadingScreen::loadingGroup()->children().front(), image);
    EXPECT_DOUBLE_EQ(image->rotation(), -90);
    EXPECT_DOUBLE_EQ(image->x(), NKScreenDimensions::screen().centerX);
}

class LoadingScreenWithoutImages : public LoadingScreen {
protected:
    // The options have to reach the base constructor, since the runtime is created there.
    LoadingScreenWithoutImages() : LoadingScreen(optionsWithoutLaunchImages()) {}
};

TEST_F(LoadingScreenWithoutImages, OnlyTheBarAndTheTipAreShown) {
    device("Android");
    NKLoadingScreen::showLoadingScreen();
    EXPECT_FALSE(NKLoadingScreen::parts().launchImage);
    ASSERT_EQ(NKLoadingScreen::loadingGroup()->numChildren(), 1u);
    EXPECT_EQ(NKLoadingScreen::loadingGroup()->children().front(), NKLoadingScreen::parts().bar);
}

TEST_F(LoadingScreen, LoadingTheModuleAddsTheOperationsToTheSceneManager) {
    registerModules(runtime.service<nk::ModuleLoader>());
    ASSERT_TRUE(runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKLoadingScreen").found);
    addScene("home");
    ASSERT_TRUE(scenes.record().get("gotoSceneWithLoading").isFunction());
    // The device is left at the test default, which is no phone, so the change happens within this
    // call and no bar has to run.
    scenes.record().get("gotoSceneWithLoading").call({"home"});
    EXPECT_EQ(scenes.currentSceneName(), "home");
    EXPECT_TRUE(scenes.record().get("showLoadingScreen").isFunction());
    EXPECT_TRUE(scenes.record().get("hideLoadingScreen").isFunction());
}

TEST_F(LoadingScreen, SceneManagerReplacesTheCurrentSceneAndRefusesUnknownNames) {
    addScene("a");
    addScene("b");
    scenes.gotoScene("a");
    auto first = scenes.currentView();
    // Here the view is built ahead with its parameters, unlike the loading screen's preload. Scene
    // "a" must stay in place meanwhile, and the later gotoScene must use this view instead of
    // building a third.
    scenes.loadScene("b", false, nk::Table::record({{"level", 7}}));
    EXPECT_EQ(built.back(), "b:7");
    EXPECT_FALSE(scenes.currentView()->removed());
    scenes.gotoScene("b");
    EXPECT_EQ(built.size(), 2u) << "the view loaded ahead is the one shown";
    EXPECT_TRUE(first->removed());
    EXPECT_TRUE(scenes.currentView()->onStage());
    EXPECT_THROW(scenes.gotoScene("missing"), nk::Error);
}

}  // namespace
