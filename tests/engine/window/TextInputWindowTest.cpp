// SDL's text input in a real window types into the native text box that has
// the keyboard: letters through text input, Backspace deleting (not the back
// key), Return a line break.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/input/KeyInput.hpp"
#include "engine/native/TextBox.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

// Runs the xdotool command on the window each second until `done` holds; false after 15 s.
bool sendUntil(const std::string& command, const std::function<bool()>& done,
               testsupport::RealWindowSession& session) {
    std::string run =
        "xdotool search --sync --name 'Plumes of Dorvane' " + command + " >/dev/null 2>&1 &";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    auto next = std::chrono::steady_clock::now();
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= until) return false;
        if (now >= next) {
            if (std::system(run.c_str()) != 0) return false;
            next = now + std::chrono::seconds(1);
        }
        session.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(RealWindowTextInput, KeysTypeIntoTheBoxThatHasTheKeyboard) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
    }
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    nk::Runtime& runtime = session.runtime();
    std::vector<std::string> keys;
    runtime.service<nk::KeyInput>().add(
        [&](const nk::KeyEvent& k) { return keys.push_back(k.keyName), true; });
    auto& boxes = runtime.service<nk::NativeTextBoxes>();
    auto box = boxes.newTextBox(240, 160, 200, 40);
    boxes.setKeyboardFocus(box);

    // The pointer in the window gives it the keyboard; Backspace then takes the "i" away.
    ASSERT_TRUE(sendUntil(
        "mousemove --window %1 20 20 type --delay 60 hi",
        [&] { return std::regex_match(box->text(), std::regex("(hi)+")); }, session))
        << "typed: '" << box->text() << "'";
    ASSERT_TRUE(sendUntil(
        "key BackSpace", [&] { return std::regex_match(box->text(), std::regex("(hi)*h")); },
        session))
        << "typed: '" << box->text() << "'";
    ASSERT_TRUE(sendUntil(
        "key Return", [&] { return !box->text().empty() && box->text().back() == '\n'; }, session));
    // Commands still on their way (one a second until the step held) arrive while the box has the
    // keyboard.
    auto drainUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    while (std::chrono::steady_clock::now() < drainUntil) {
        session.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(keys.empty()) << "typing sent keys: " << keys.front();

    // Without a box that has the keyboard, keys are keys again.
    boxes.setKeyboardFocus(nullptr);
    std::string typed = box->text();
    ASSERT_TRUE(sendUntil(
        "key BackSpace", [&] { return !keys.empty(); }, session));
    EXPECT_EQ(keys.front(), "back");
    EXPECT_EQ(box->text(), typed);
}

}  // namespace
