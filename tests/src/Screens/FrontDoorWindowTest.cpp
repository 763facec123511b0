// The home and the options in a real window on a private X server, played by
// mouse with xdotool: options on the home's strip, the Sound switch, back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Main.hpp"
#include "Screens/ContentHome/ContentHome.hpp"
#include "Screens/ContentSettings/ContentSettings.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Stage.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

constexpr const char* kTitle = "Plumes of Dorvane";

// The tests here drive a real window in real time, so waiting goes through `runUntil` or
// `clickOn`, both of which keep stepping the session while they wait.
class FrontDoorWindow : public ::testing::Test {
protected:
    testsupport::RealWindowSession session;

    template <class F>
    bool runUntil(F done, double seconds) {
        // The limit is real time on a clock that cannot jump, kept in whole milliseconds: 15
        // seconds become 15000.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (!done() && std::chrono::steady_clock::now() < until) {
            session.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more after the loop, so a condition met by the last step still counts even
        // when the time has run out.
        return done();
    }
    std::string contents() {
        std::string out;
        auto& stack = Main::globalStack()->stack();
        // Children count from 1, bottom first. A space follows each name, the last one too, so
        // expected strings must end in a space.
        for (std::size_t i = 1; i <= stack.numChildren(); ++i) out += stack.childAt(i)->typeName() + " ";
        return out;
    }
    // A click on the middle of what `object` draws.
    bool clickOn(const nk::DisplayObjectPtr& object, std::function<bool()> done) {
        nk::Bounds b = object->contentBounds();
        const auto& m = session.runtime().service<nk::Stage>().metrics();
        // Content coordinates become window pixels. With bounds from 100 to 140, an origin of -20
        // and a scale of 2, the click lands at (120 + 20) * 2 = 280.
        int px = static_cast<int>(((b.xMin + b.xMax) / 2 - m.originX) * m.scale);
        int py = static_cast<int>(((b.yMin + b.yMax) / 2 - m.originY) * m.scale);
        // The stepping callback lets the application handle the click while `clickUntil` waits for
        // `done`.
        return testsupport::clickUntil(kTitle, px, py, std::move(done), [this] { session.step(); });
    }
};

TEST_F(FrontDoorWindow, OptionsASwitchAndBackByMouse) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
    }
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    registerModules(session.runtime().service<nk::ModuleLoader>());
    Main::run();
    // Written before the loop below takes its first step, so screens opened from then on read
    // false.
    NKSettings::write("firstPlay", nk::Value(false));
    ASSERT_TRUE(runUntil([&] { return contents() == "contentHome "; }, 15)) << contents();
    auto home = std::dynamic_pointer_cast<ContentHome::Home>(Main::globalStack()->peekContent());
    ASSERT_TRUE(home);
    ASSERT_TRUE(clickOn(home->settingsButton, [&] { return contents() == "contentHome contentSettings "; })) << contents();
    auto options = std::dynamic_pointer_cast<ContentSettings::Settings>(Main::globalStack()->peekContent());
    ASSERT_TRUE(options);
    // The starting state is read, not assumed, so the test holds whichever way the switch stands.
    bool soundOn = NKAudio::getEnableSfx();
    ASSERT_TRUE(clickOn(options->sfxGroup.button, [&] { return NKAudio::getEnableSfx() != soundOn; })) << "the Sound switch";
    EXPECT_EQ(NKSettings::read("kNKSfxEnabled"), nk::Value(!soundOn));
    ASSERT_TRUE(clickOn(options->backButton, [&] { return contents() == "contentHome "; })) << contents();
    // Empties the global stack while the session's runtime still lives, since the fixture destroys
    // `session` after the test body.
    Main::globalStack()->popAllContents();
}

}  // namespace
