// The window runs the same fixed steps as headless: a level played from the
// same script, once headless and once in a real window on a machine that
// stalls every few frames, puts the helicopter at the same place at the same
// run times.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "engine/app/AppRun.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/input/InputScript.hpp"
#include "modules/Modules.hpp"
#include "tests/support/VirtualDisplay.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path kCase = fs::path(PLUMES_SOURCE_DIR) / "tests" / "replays" /
                       "level-1-destroyed-no-thanks-records-one-score-and-credits-the-coins";

// The helicopter's height at each run time while a level runs, over the first 24.35 s of the
// case's script (PLAY, the map, the hangar and the briefing take its first 11 s).
std::map<double, double> flight(bool window, bool stalls) {
    nk::RuntimeOptions options = nk::RuntimeOptions::forTests();
    options.headless = !window;
    options.wallClockStart = 1773152617;  // 2026-03-10T14:23:37 UTC
    fs::create_directories(options.documentsDir);
    fs::copy(kCase / "documents", options.documentsDir, fs::copy_options::recursive);
    nk::Runtime runtime(options);
    registerModules(runtime.service<nk::ModuleLoader>());
    Main::run();
    std::map<double, double> heights;
    runtime.addFrameHook(nk::FramePhase::Render, [&](const nk::FrameInfo& frame) {
        auto game = std::dynamic_pointer_cast<ContentGame::Game>(Main::globalStack()->peekContent());
        if (game && game->player) heights[frame.time] = game->player->y();
        // A busy machine: every seventh frame takes 40 ms.
        if (stalls && frame.frameNumber % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(40));
    });
    nk::AppRunSettings run;
    run.window = window;
    run.runForMs = 24350;
    run.script = nk::loadInputScript(kCase / "script.txt");
    nk::runApp(runtime, run);
    fs::remove_all(options.documentsDir);
    return heights;
}

TEST(WindowPacing, AStallingWindowFliesTheHelicopterAsHeadlessDoes) {
    if (!testsupport::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.start());
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("TZ", "UTC", 1);
    auto headless = flight(false, false);
    auto window = flight(true, true);
    ASSERT_GT(headless.size(), 600u);
    std::size_t compared = 0;
    for (const auto& [time, y] : headless) {
        auto it = window.find(time);
        if (it == window.end()) continue;
        ++compared;
        ASSERT_NEAR(it->second, y, 1.0) << "at " << time << " ms";
    }
    // Every frame ran in both; the window drew fewer of them.
    EXPECT_EQ(compared, headless.size());
}

}  // namespace
