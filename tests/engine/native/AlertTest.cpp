/*
 * Checks the life of native alerts: showing one puts it in front, and pressing or cancelling
 * closes it and calls its completion once with the action and, for a press, the button's position.
 * The later part adds the drawn view, whose overlay sits above the display list, takes the touches
 * and turns a tap on a button into a press. The tests share a runtime fixture and a completion
 * that stores each event.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/native/Alert.hpp"

namespace {

class Alerts : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::NativeAlerts& alerts = runtime.service<nk::NativeAlerts>();
    std::vector<nk::AlertEvent> events;
    // Captures this, so it may be used only while the fixture lives.
    nk::Alert::Completion record = [this](const nk::AlertEvent& e) { events.push_back(e); };
};

TEST_F(Alerts, PressingAButtonClosesTheAlertAndReportsItsPosition) {
    auto alert = alerts.showAlert("Title", "Text", {"Yes", "No", "Later"}, record);
    EXPECT_EQ(alerts.front(), alert);
    // Positions run from 1 to 3 here. Both 0 and 4 are refused and leave the alert open for the
    // press that follows.
    EXPECT_FALSE(alerts.press(alert, 0));
    EXPECT_FALSE(alerts.press(alert, 4));
    EXPECT_TRUE(alerts.press(alert, 3));
    EXPECT_FALSE(alert->open());
    EXPECT_TRUE(alerts.shown().empty());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].action, nk::AlertEvent::Action::Clicked);
    EXPECT_EQ(events[0].index, 3);
    EXPECT_FALSE(alerts.press(alert, 1)) << "a closed alert takes no second press";
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(Alerts, AnAlertPressedThroughTheOpenListIsTheOneThatCloses) {
    std::vector<std::string> closed;
    alerts.showAlert("A", "", {"OK"}, [&](const nk::AlertEvent&) { closed.push_back("A"); });
    alerts.showAlert("B", "", {"OK"}, [&](const nk::AlertEvent&) { closed.push_back("B"); });
    // shown() lists the oldest alert first, so its front is A, whereas alerts.front() is the
    // newest, B. The press must close the alert it is given and not the one in front.
    ASSERT_TRUE(alerts.press(alerts.shown().front(), 1));
    EXPECT_EQ(closed, std::vector<std::string>{"A"});
    ASSERT_EQ(alerts.shown().size(), 1u);
    EXPECT_EQ(alerts.front()->title(), "B");
}

TEST_F(Alerts, TheNewestAlertIsInFrontAndCancellingReportsOnce) {
    auto first = alerts.showAlert("A", "", {"OK"}, record);
    auto second = alerts.showAlert("B", "", {"OK", "Cancel"}, record);
    EXPECT_EQ(alerts.front(), second);
    // A press by label goes to the front alert and reports the position of that label, here 2.
    EXPECT_TRUE(alerts.press("Cancel"));
    EXPECT_EQ(events.back().index, 2);
    EXPECT_EQ(alerts.front(), first);
    alerts.cancelAlert(first);
    // The alert is already closed, so this second cancel adds no event: one press and one cancel
    // make two.
    alerts.cancelAlert(first);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].action, nk::AlertEvent::Action::Cancelled);
    EXPECT_FALSE(alerts.press("OK"));
}

TEST_F(Alerts, ACompletionMayShowTheNextAlert) {
    alerts.showAlert("A", "", {"Next"}, [&](const nk::AlertEvent&) {
        alerts.showAlert("B", "", {"Done"}, record);
    });
    // The completion shows B while this press of A is still under way. B must be open and in front
    // once the press returns.
    EXPECT_TRUE(alerts.press("Next"));
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->title(), "B");
}

}  // namespace

#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/AlertView.hpp"
#include "engine/render/Renderer.hpp"

namespace {

int red(std::uint32_t argb) { return static_cast<int>((argb >> 16) & 0xff); }
// Green lies in bits 8 to 15, so 0xff00ff00 gives 255.
int green(std::uint32_t argb) { return static_cast<int>((argb >> 8) & 0xff); }

TEST_F(Alerts, TheFrontAlertIsDrawnAboveEverythingAndATapOnAButtonPressesIt) {
    auto& stage = runtime.service<nk::Stage>();
    auto& renderer = runtime.service<nk::Renderer>();
    auto& touches = runtime.service<nk::TouchInput>();
    int gameTouches = 0;
    auto game = nk::place(nullptr, nk::Rect::create(480, 320));
    game->setPosition(240, 160);
    game->setFillColor(nk::Color{1, 0, 0, 1});
    game->addEventListener("tap", [&](nk::DisplayEvent&) { return ++gameTouches, true; });

    alerts.showAlert("Exit Game", "Do you really want to quit?", {"Yes", "No"}, record);
    // Has no listener of its own, so a tap on it goes on to the red rect below.
    auto later = nk::place(nullptr, nk::Rect::create(20, 20));  // inserted after the alert opened
    later->setPosition(10, 10);
    later->setFillColor(nk::Color{0, 1, 0, 1});
    runtime.frame(16);
    auto& view = alerts.view();
    ASSERT_TRUE(view.overlay());
    EXPECT_EQ(stage.root().children().back(), view.overlay());
    EXPECT_LT(red(renderer.pixelAt(240, 5)), 180) << "the screen is dimmed";
    EXPECT_LT(green(renderer.pixelAt(10, 10)), 180) << "also what was inserted after the alert";
    EXPECT_GT(red(renderer.pixelAt(240, 160)), 200) << "the panel is light";

    // The point lies outside the panel, on both rects. The same tap reaches the red one at the
    // end, once the alert is closed.
    touches.tap(5, 5);
    EXPECT_EQ(gameTouches, 0) << "a modal alert takes the touches";
    EXPECT_TRUE(events.empty());
    auto no = view.buttonCentre(2);
    ASSERT_TRUE(no);
    // Buttons count from 1 and this alert has two, so a third has no centre.
    EXPECT_FALSE(view.buttonCentre(3));
    touches.tap(no->x, no->y);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].index, 2);
    // The overlay goes with the last open alert, and the full colours are back without another
    // frame.
    EXPECT_FALSE(view.overlay());
    EXPECT_EQ(red(renderer.pixelAt(240, 5)), 255);
    EXPECT_EQ(green(renderer.pixelAt(10, 10)), 255);
    touches.tap(5, 5);
    EXPECT_EQ(gameTouches, 1);
}

}  // namespace
