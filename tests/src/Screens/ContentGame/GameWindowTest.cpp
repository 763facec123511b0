// A run in a real window on a private X server, played with xdotool: PLAY,
// the mouse held (the helicopter rises) and released (it sinks), Escape
// opens PAUSE, RESUME goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Stage.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "tests/support/RealWindowSession.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr const char* kTitle = "Plumes of Dorvane";

class GameWindow : public ::testing::Test {
protected:
    testsupport::RealWindowSession session;

    template <class F>
    bool runUntil(F done, double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done() && std::chrono::steady_clock::now() < until) {
            session.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    void runFor(double seconds) {
        runUntil([] { return false; }, seconds);
    }
    std::string topType() {
        auto top = Main::globalStack()->peekContent();
        return top ? top->typeName() : "";
    }
    // Window pixel of a content point.
    std::pair<int, int> pixel(double x, double y) {
        const auto& m = session.runtime().service<nk::Stage>().metrics();
        return {static_cast<int>((x - m.originX) * m.scale), static_cast<int>((y - m.originY) * m.scale)};
    }
    bool click(double x, double y, std::function<bool()> done) {
        auto [px, py] = pixel(x, y);
        return testsupport::clickUntil(kTitle, px, py, std::move(done), [this] { session.step(); });
    }
    void xdotool(const std::string& command) {
        std::string line = "xdotool search --sync --name '" + std::string(kTitle) + "' " + command + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }
};

TEST_F(GameWindow, PlayHoldReleaseEscapeAndResume) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
    }
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    registerModules(session.runtime().service<nk::ModuleLoader>());
    Main::run();
    NKSettings::write("firstPlay", nk::Value(false));
    ASSERT_TRUE(runUntil([&] { return topType() == "contentHome" && Main::globalStack()->numContents() == 1; }, 15));

    ASSERT_TRUE(click(240, 200, [&] { return topType() == "Game"; }));
    auto game = std::dynamic_pointer_cast<ContentGame::Game>(Main::globalStack()->peekContent());
    ASSERT_TRUE(game);
    runFor(0.6);  // the fade from black

    auto [cx, cy] = pixel(240, 160);
    xdotool("mousemove --window %1 " + std::to_string(cx) + " " + std::to_string(cy) + " mousedown 1");
    double before = game->player->y();
    runFor(1);
    double held = game->player->y();
    EXPECT_TRUE(game->hud->pauseButton->isVisible()) << "the first touch started the run";
    EXPECT_EQ(game->inputManager->currentInput()->get("input").asString(""), "isPressed");
    EXPECT_LT(held, before - 10) << "held, the helicopter rises";
    xdotool("mousemove --window %1 " + std::to_string(cx) + " " + std::to_string(cy) + " mouseup 1");
    runFor(3);  // the climb's momentum first, then the sink
    EXPECT_EQ(game->inputManager->currentInput()->get("input").asString(""), "isReleased");
    EXPECT_GT(game->player->y(), held + 10) << "released, it sinks";

    xdotool("key Escape");
#if defined(__SANITIZE_ADDRESS__)
    // The first key press makes X11's input method allocate what it keeps for the display's life.
    __lsan_disable();
#endif
    bool paused = runUntil([&] { return topType() == "popupPause"; }, 5);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    ASSERT_TRUE(paused) << topType();
    EXPECT_TRUE(game->gameObject().isPaused());
    runFor(0.6);  // the popup opens
    ASSERT_TRUE(click(240, 208, [&] { return game->gameObject().isAlive(); }));
    EXPECT_EQ(topType(), "Game");
    Main::globalStack()->popAllContents();
}

}  // namespace
