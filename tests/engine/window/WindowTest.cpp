/*
 * Sends a real mouse click through xdotool to a window on Xvfb and follows it to a touch listener
 * on a display object. The listener's phases and last position are compared with the content point
 * the click was aimed at, which checks the mapping from window pixels back to content units.
 */
#include <gtest/gtest.h>

#include "engine/core/SystemEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

TEST(RealWindow, AClickSentToTheWindowReachesATouchListener) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both); the real-window test needs them";
    }
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    nk::Runtime& runtime = session.runtime();
    std::vector<std::string> systemEvents;
    runtime.service<nk::SystemEvents>().add([&](const nk::SystemEvent& e) { systemEvents.push_back(e.name()); });

    auto target = nk::place(nullptr, nk::Rect::create(100, 100));
    target->setPosition(240, 160);
    target->setFillColor(nk::Color{1, 0, 0, 1});
    std::vector<std::string> phases;
    double hitX = 0, hitY = 0;
    target->addEventListener("touch", [&](nk::DisplayEvent& e) {
        phases.push_back(e.phase);
        hitX = e.x;
        hitY = e.y;
        return true;
    });

    // The content point (250, 170) in window pixels, from the window's own metrics.
    const auto& m = runtime.service<nk::Stage>().metrics();
    // Each axis is shifted by the origin, then scaled; at origin 0 and scale 2, 250 becomes pixel
    // 500. Cutting to whole pixels is why the position is checked to within 1.
    int px = static_cast<int>((250 - m.originX) * m.scale), py = static_cast<int>((170 - m.originY) * m.scale);
    // Stops at the second phase, or at once if the first is not "began", so a wrong order fails
    // without waiting longer.
    testsupport::clickUntil(
        "Plumes of Dorvane", px, py, [&] { return phases.size() >= 2 || (!phases.empty() && phases[0] != "began"); },
        [&] {
            session.step();
        });
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_NEAR(hitX, 250, 1);
    EXPECT_NEAR(hitY, 170, 1);
}

}  // namespace
