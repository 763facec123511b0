// The popups in a real window on a private X server, played with xdotool:
// Escape in a run opens PAUSE, a click on Music switches music off, RESUME
// goes on; at the debriefing a click on the coin counter opens the coin shop
// and its close button closes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "Screens/PopupShop/PopupShop.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Stage.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "tests/support/RealWindowSession.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr const char* kTitle = "Plumes of Dorvane";

class PopupsWindow : public ::testing::Test {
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
    std::pair<int, int> pixel(double x, double y) {
        const auto& m = session.runtime().service<nk::Stage>().metrics();
        return {static_cast<int>((x - m.originX) * m.scale), static_cast<int>((y - m.originY) * m.scale)};
    }
    bool click(double x, double y, std::function<bool()> done) {
        auto [px, py] = pixel(x, y);
        return testsupport::clickUntil(kTitle, px, py, std::move(done), [this] { session.step(); });
    }
    // A click on the middle of what `object` draws.
    bool clickOn(const nk::DisplayObjectPtr& object, std::function<bool()> done) {
        nk::Bounds b = object->contentBounds();
        return click((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, std::move(done));
    }
    void xdotool(const std::string& command) {
        std::string line = "xdotool search --sync --name '" + std::string(kTitle) + "' " + command + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }
};

TEST_F(PopupsWindow, PauseMusicOffResumeThenTheDebriefingsCoinShopOpenedAndClosed) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
    }
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    registerModules(session.runtime().service<nk::ModuleLoader>());
    Main::run();
    NKSettings::write("firstPlay", nk::Value(false));
    NKAudio::setEnableBgm(true);
    ASSERT_TRUE(runUntil([&] { return topType() == "contentHome" && Main::globalStack()->numContents() == 1; }, 15));
    ASSERT_TRUE(click(240, 200, [&] { return topType() == "Game"; }));
    auto game = std::dynamic_pointer_cast<ContentGame::Game>(Main::globalStack()->peekContent());
    ASSERT_TRUE(game);
    runFor(0.6);
    ASSERT_TRUE(click(240, 160, [&] { return game->hud->pauseButton->isVisible(); })) << "the first touch";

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
    runFor(0.6);  // the popup opens
    auto pause = std::dynamic_pointer_cast<PopupPause::Pause>(Main::globalStack()->peekContent());
    ASSERT_TRUE(pause);
    ASSERT_TRUE(clickOn(pause->bgmButton, [] { return !NKAudio::getEnableBgm(); })) << "Music off";
    ASSERT_TRUE(clickOn(pause->resumeButton, [&] { return game->gameObject().isAlive(); }));
    runFor(0.6);
    EXPECT_EQ(topType(), "Game");

    game->finish(false);
    ASSERT_TRUE(runUntil([&] { return topType() == "contentGameOver"; }, 10)) << topType();
    runFor(0.6);
    auto debriefing = std::dynamic_pointer_cast<ContentGameOver::GameOver>(Main::globalStack()->peekContent());
    ASSERT_TRUE(debriefing);
    ASSERT_TRUE(clickOn(debriefing->counters.soft->button, [&] { return topType() == "popupShop"; }));
    auto shop = std::dynamic_pointer_cast<PopupShop::Shop>(Main::globalStack()->peekContent());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->credit, "kCreditSoftCurrency");
    runFor(0.6);
    ASSERT_TRUE(clickOn(shop->closeButton, [&] { return topType() == "contentGameOver"; })) << topType();
    Main::globalStack()->popAllContents();
}

}  // namespace
