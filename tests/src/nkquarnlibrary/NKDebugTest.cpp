/*
 * Drives the debugging aids through a test runtime: the frame rate panel, the key toggles for the
 * draw modes, and the leak detector. The panel is fed either by direct calls to frame() or by
 * running the clock, and its texts are read back. The toggles are installed first, then keys are
 * released and the renderer's draw mode or single pixels are checked. The detector runs on the
 * same clock and is judged by what it prints and by console lines.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/physics/World.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKDebug.hpp"
#include "nkquarnlibrary/NKLeakDetector.hpp"

namespace {

// Each test has its own runtime. That matters because the panel and the toggles are set up once
// and later calls leave them as they are.
class Debug : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    // To be called before addDebugToggles, which installs its keys only when this flag is on.
    void setDebug(bool on) { runtime.setGlobal("configNK", nk::Table::record({{"debug", on}})); }
    void release(const std::string& key) { runtime.service<nk::KeyInput>().dispatch({"up", key}); }
    nk::DrawMode mode() { return runtime.service<nk::Renderer>().drawMode(); }
};

TEST_F(Debug, PanelShowsRatesOfTheStoredFrameTimes) {
    auto panel = NKDebug::showFPS(nk::Table::record({{"maxSavedTimes", 3}, {"updateInterval", 2}}));
    panel->frame(20);  // first frame: shown
    EXPECT_EQ(panel->numbersText()->text(), "50/50/50");
    panel->frame(40);  // second: shown (every 2nd)
    // The average is taken over times, not rates: (20 + 40) / 2 = 30 ms gives 33. Averaging 50 and
    // 25 would give 37.5.
    EXPECT_EQ(panel->numbersText()->text(), "25/25/33");
    panel->frame(10);  // third: not shown
    EXPECT_EQ(panel->numbersText()->text(), "25/25/33");
    panel->frame(10);  // fourth: ring {10, 40, 10}
    // Three times are kept, so the fourth frame has replaced the 20. The mean of 10, 40 and 10 is
    // 20 ms, which gives 50.
    EXPECT_EQ(panel->numbersText()->text(), "100/25/50") << "the longest time gives the lowest rate";
    EXPECT_EQ(panel->captionText()->text(), "fps (cur/min/avg)");
    EXPECT_EQ(panel->textureText()->text().rfind("Tex: ", 0), 0u);
    EXPECT_EQ(panel->memoryText()->text().rfind("Mem: ", 0), 0u);
}

TEST_F(Debug, PanelInMillisecondsWithoutMemoryLine) {
    auto panel = NKDebug::showFPS(nk::Table::record({{"showFrameTimeAsFPS", false}, {"showMemoryUsage", false}}));
    panel->frame(16);
    // In milliseconds the middle number is the largest time, where the rate display has the lowest
    // rate. Both describe the slowest frame.
    EXPECT_EQ(panel->captionText()->text(), "ms (cur/max/avg)");
    EXPECT_EQ(panel->numbersText()->text(), "16/16/16");
    EXPECT_EQ(panel->memoryText(), nullptr);
    EXPECT_EQ(panel->params().maxSavedTimes, 60) << "defaults to the configured frame rate";
}

TEST_F(Debug, PanelFollowsTheFramesAndComesToTheFrontAfter200Ms) {
    auto panel = NKDebug::showFPS();
    auto later = nk::Rect::create(10, 10);
    nk::place(nullptr, later);
    runtime.runFor(100);
    auto& root = runtime.service<nk::Stage>().root();
    // The last child is drawn on top, so at 100 ms the newer rectangle still covers the panel.
    EXPECT_EQ(root.children().back(), later);
    runtime.runFor(150);
    EXPECT_EQ(root.children().back(), panel) << "put on top of everything";
    EXPECT_NE(panel->numbersText()->text(), "");
}

TEST_F(Debug, SecondShowFpsReturnsTheFirstPanelUnchanged) {
    auto first = NKDebug::showFPS(nk::Table::record({{"coloredDisplay", true}}));
    auto second = NKDebug::showFPS(nk::Table::record({{"coloredDisplay", false}, {"showMemoryUsage", false}}));
    EXPECT_EQ(first, second);
    // The three squares and the memory line come from the first call; the second one's parameters
    // would have removed both.
    EXPECT_EQ(second->squares().size(), 3u);
    EXPECT_NE(second->memoryText(), nullptr);
}

TEST_F(Debug, RateColoursRunFromGreenToRed) {
    auto full = NKDebug::rateColor(60, 60);
    EXPECT_NEAR(full.g, 0.9, 1e-6);
    EXPECT_NEAR(full.r, 0.09, 1e-6);
    auto none = NKDebug::rateColor(0, 60);
    EXPECT_NEAR(none.r, 0.9, 1e-6);
    EXPECT_NEAR(none.g, 0.09, 1e-6);
    // The result is not rounded to the nearest hundredth, which would be 1.23.
    EXPECT_DOUBLE_EQ(NKDebug::textureMegabytes(1234567), 1.24);
    // A frame time of zero answers 0 and so avoids the division by zero.
    EXPECT_EQ(NKDebug::rateOf(0), 0);
}

TEST_F(Debug, WireframeKeyTogglesAndPhysicsKeyLeavesOverlayOn) {
    setDebug(true);
    NKDebug::addDebugToggles();
    release("v");
    EXPECT_EQ(mode(), nk::DrawMode::Wireframe);
    release("v");
    EXPECT_EQ(mode(), nk::DrawMode::Normal);
    // Turns wireframe on again, to show that the physics key switches to the overlay from there
    // too.
    release("v");
    release("n");
    EXPECT_EQ(mode(), nk::DrawMode::Hybrid);
    EXPECT_FALSE(runtime.service<nk::KeyInput>().dispatch({"up", "x"})) << "other keys are left alone";
    // A toggle acts on the release of its key, so the press is reported as not handled.
    EXPECT_FALSE(runtime.service<nk::KeyInput>().dispatch({"down", "v"}));
}

TEST_F(Debug, TogglesUseGivenKeysAndInstallOnce) {
    setDebug(true);
    NKDebug::addDebugToggles(nk::Table::record({{"wireframe", "w"}, {"physicsHybrid", "p"}}));
    // Without arguments this would choose the default keys. As toggles are already installed it
    // changes nothing, and "v" stays without effect.
    NKDebug::addDebugToggles();
    release("v");
    EXPECT_EQ(mode(), nk::DrawMode::Normal);
    release("w");
    EXPECT_EQ(mode(), nk::DrawMode::Wireframe);
}

TEST_F(Debug, ReleaseBuildInstallsNoToggles) {
    setDebug(false);
    NKDebug::addDebugToggles();
    release("v");
    EXPECT_EQ(mode(), nk::DrawMode::Normal);
}

TEST_F(Debug, WireframeAndPhysicsOverlayDrawOutlines) {
    setDebug(true);
    NKDebug::addDebugToggles();
    auto box = nk::Rect::create(40, 40);
    box->setPosition(100, 100);
    box->setFillColor(nk::Color{0, 0, 1, 1});
    nk::place(nullptr, box);
    auto& renderer = runtime.service<nk::Renderer>();
    // Pixels read as alpha, red, green, blue from the highest byte down, so this is opaque blue.
    EXPECT_EQ(renderer.pixelAt(100, 100), 0xFF0000FFu);
    release("v");
    EXPECT_EQ(renderer.pixelAt(100, 100), 0xFF000000u) << "nothing is filled";
    // The box is 40 wide and centred on 100, so its left edge is at 80 and this point lies half a
    // pixel inside it.
    EXPECT_EQ(renderer.pixelAt(80.5, 100), 0xFFFFFFFFu) << "the outline is drawn";
    // Back to normal drawing first, so that the fill seen under the overlay below is the ordinary
    // one.
    release("v");
    auto& world = runtime.service<nk::physics::World>();
    world.start();
    world.addBody(box, nk::physics::BodyType::Static, nk::Values{nk::Table::record({{"shape", nk::Table::list({-20, -20, 20, -20, 20, 20, -20, 20})}})});
    release("n");
    EXPECT_EQ(renderer.pixelAt(100, 100), 0xFF0000FFu) << "the normal drawing stays";
    const auto outline = renderer.pixelAt(80.5, 100);
    // The mask keeps red and blue, which must be full and zero. Green is compared separately with
    // a tolerance, since half of 255 is no whole number.
    EXPECT_EQ(outline & 0x00FF00FFu, 0x00FF0000u) << "the body's outline on top, orange";
    EXPECT_NEAR(static_cast<int>((outline >> 8) & 0xFF), 128, 1);
}

TEST_F(Debug, LeakReportNamesAnObjectThatOutlivedItsRemoval) {
    auto detector = NKLeakDetector::Detector::create();
    auto leaked = nk::Rect::create(5, 5);
    nk::place(nullptr, leaked);
    leaked->removeSelf();  // removed from the display, but still held here
    {
        auto released = nk::Rect::create(5, 5);
        nk::place(nullptr, released);
        // Tracking must not keep the object alive. Its last holder goes at the closing brace, so
        // only the leaked one is left to report.
        detector->track(released);
        released->removeSelf();
    }
    detector->track(leaked);
    std::vector<std::string> printed;
    NKLeakDetector::Detector::Config config;
    config.print = [&](const nk::Value& v) { printed.push_back(v.toString()); };
    detector->start(config);
    // Just past the default delay of 500, so exactly one report is made.
    runtime.runFor(510);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], nk::Value(leaked).toString());
    EXPECT_TRUE(runtime.console().contains("Script objects tracked:\t1"));
    EXPECT_TRUE(runtime.console().contains("= NKLeakDetector START = : "));
    EXPECT_TRUE(runtime.console().contains("= NKLeakDetector  END  = : "));
}

TEST_F(Debug, LeakDetectorUntrackStopAndRestart) {
    auto detector = NKLeakDetector::Detector::create();
    auto a = nk::Table::make(), b = nk::Table::make();
    detector->track(a);
    detector->track(b);
    detector->untrack(a);
    // The table a is still held here and yet missing from the list, so untracking and not its end
    // took it out.
    EXPECT_EQ(detector->alive(), nk::Values{b});
    detector->start();
    detector->start();
    // Reports fall at 500 and 1000. Two timers running side by side would have made four.
    runtime.runFor(1010);
    EXPECT_EQ(runtime.console().count("= NKLeakDetector START"), 2u) << "one timer, every 500 ms";
    detector->stop();
    runtime.runFor(1000);
    EXPECT_EQ(runtime.console().count("= NKLeakDetector START"), 2u);
    detector->start(NKLeakDetector::Detector::Config::fromRecord(nk::Table::record({{"delay", 100}})));
    // With a delay of 100 there are reports at 100, 200 and 300, which raises the count from 2 to
    // 5.
    runtime.runFor(310);
    EXPECT_EQ(runtime.console().count("= NKLeakDetector START"), 5u);
    detector->untrackAll();
    EXPECT_TRUE(detector->alive().empty());
}

}  // namespace
