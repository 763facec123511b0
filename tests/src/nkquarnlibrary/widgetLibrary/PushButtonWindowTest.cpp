/*
 * Opens a real window on a virtual X display and clicks a push button in it with an external tool,
 * covering the whole path from window input to onRelease. The click loop and the game loop have to
 * alternate, since a click is noticed only when the session steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

TEST(PushButtonInAWindow, ARealClickRunsOnRelease) {
    // Missing tools skip the test, whereas a display that fails to start is a failure.
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both); the real-window button test "
                        "needs them";
    }
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    nk::Runtime& runtime = session.runtime();

    std::vector<std::string> released;
    auto onRelease = nk::makeFunction([&](const nk::Values& a) {
        released.push_back(nk::arg(a, 0)["phase"].asString());
        return nk::Values{};
    });
    auto button = widget_button::create(
        nk::Table::record({{"shape", "roundedrect"}, {"width", 120}, {"height", 44}, {"x", 300}, {"y", 200},
                           {"label", "Fire"}, {"onRelease", nk::Value(onRelease)}}),
        nullptr);
    runtime.service<nk::Stage>().root().insert(button);

    // A point inside the button, in window pixels from the window's own metrics.
    const auto& m = runtime.service<nk::Stage>().metrics();
    // Content coordinates become window pixels by subtracting the origin and then scaling: with an
    // origin of 0 and a scale of 2, x = 330 gives 660.
    int px = static_cast<int>((330 - m.originX) * m.scale), py = static_cast<int>((210 - m.originY) * m.scale);
    testsupport::clickUntil(
        "Plumes of Dorvane", px, py, [&] { return !released.empty(); },
        [&] {
            session.step();
        });
    // Exactly one release is expected, so a second click that got through would fail here.
    EXPECT_EQ(released, std::vector<std::string>{"ended"});
    EXPECT_EQ(widget_button::asButton(button)->getState(), "default");
}

}  // namespace
