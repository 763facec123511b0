#pragma once
// The game in a real window on a private X server, played with xdotool: the
// fixture real-window tests of the game's screens share, with the road from
// the home screen through the map and the hangar into a run of level 1 as the
// mouse takes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentHangar/ContentHangar.hpp"
#include "Screens/ContentMap/ContentMap.hpp"
#include "Screens/ContentPreGame/ContentPreGame.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Stage.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "tests/support/RealWindowSession.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testsupport {

class GameWindowFixture : public ::testing::Test {
protected:
    static constexpr const char* kTitle = "Plumes of Dorvane";
    RealWindowSession session;

    // Skips without Xvfb or xdotool; else opens the window and starts the game,
    // the first play behind it, up to its home screen.
    void startToHome() {
        if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
        ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
        registerModules(session.runtime().service<nk::ModuleLoader>());
        Main::run();
        NKSettings::write("firstPlay", nk::Value(false));
        ASSERT_TRUE(runUntil([&] { return topType() == "contentHome" && Main::globalStack()->numContents() == 1; }, 15));
    }
    // From the home screen: PLAY and the map's Play, up to the hangar.
    std::shared_ptr<ContentHangar::Hangar> playIntoHangar() {
        if (!click(240, 200, [&] { return topType() == "contentMap"; })) {
            ADD_FAILURE() << "PLAY did not open the map: " << topType();
            return nullptr;
        }
        runFor(0.5);  // the fade from black
        if (!clickOn(top<ContentMap::Map>()->playButton, [&] { return topType() == "contentHangar"; })) {
            ADD_FAILURE() << "the map's Play did not open the hangar: " << topType();
            return nullptr;
        }
        runFor(0.5);
        return top<ContentHangar::Hangar>();
    }
    // From the home screen: the hangar, its Done, the briefing's Start Mission.
    std::shared_ptr<ContentGame::Game> playIntoRun() {
        auto hangar = playIntoHangar();
        if (!hangar) return nullptr;
        if (!clickOn(hangar->doneButton, [&] { return topType() == "contentPreGame"; })) {
            ADD_FAILURE() << "Done did not open the briefing: " << topType();
            return nullptr;
        }
        auto briefing = top<ContentPreGame::PreGame>();
        if (!runUntil([&] { return briefing->startReady; }, 5) ||
            !clickOn(briefing->startButton, [&] { return topType() == "Game"; })) {
            ADD_FAILURE() << "Start Mission did not start the run: " << topType();
            return nullptr;
        }
        return top<ContentGame::Game>();
    }

    // Escape in a run, until the pause popup is on top; false after 5 s.
    bool escapeToPause() {
        xdotool("key Escape");
#if defined(__SANITIZE_ADDRESS__)
        // The first key press makes X11's input method allocate what it keeps for the display's life.
        __lsan_disable();
#endif
        bool paused = runUntil([&] { return topType() == "popupPause"; }, 5);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        return paused;
    }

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
    static std::string topType() {
        auto top = Main::globalStack()->peekContent();
        return top ? top->typeName() : "";
    }
    template <class T>
    static std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(Main::globalStack()->peekContent());
    }
    // Window pixel of a content point.
    std::pair<int, int> pixel(double x, double y) {
        const auto& m = session.runtime().service<nk::Stage>().metrics();
        return {static_cast<int>((x - m.originX) * m.scale), static_cast<int>((y - m.originY) * m.scale)};
    }
    bool click(double x, double y, std::function<bool()> done) {
        auto [px, py] = pixel(x, y);
        return clickUntil(kTitle, px, py, std::move(done), [this] { session.step(); });
    }
    // A click on the middle of what `object` draws. On a loaded machine a
    // button can still be drawing nothing when its screen is on top: wait.
    bool clickOn(const nk::DisplayObjectPtr& object, std::function<bool()> done) {
        if (!runUntil([&] { return !object->contentBounds().empty(); }, 5)) return false;
        nk::Bounds b = object->contentBounds();
        return click((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, std::move(done));
    }
    void xdotool(const std::string& command) {
        std::string line = "xdotool search --sync --name '" + std::string(kTitle) + "' " + command + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }
};

}  // namespace testsupport
