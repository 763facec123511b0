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
    nk::Alert::Completion record = [this](const nk::AlertEvent& e) { events.push_back(e); };
};

TEST_F(Alerts, PressingAButtonClosesTheAlertAndReportsItsPosition) {
    auto alert = alerts.showAlert("Title", "Text", {"Yes", "No", "Later"}, record);
    EXPECT_EQ(alerts.front(), alert);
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

TEST_F(Alerts, TheNewestAlertIsInFrontAndCancellingReportsOnce) {
    auto first = alerts.showAlert("A", "", {"OK"}, record);
    auto second = alerts.showAlert("B", "", {"OK", "Cancel"}, record);
    EXPECT_EQ(alerts.front(), second);
    EXPECT_TRUE(alerts.press("Cancel"));
    EXPECT_EQ(events.back().index, 2);
    EXPECT_EQ(alerts.front(), first);
    alerts.cancelAlert(first);
    alerts.cancelAlert(first);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].action, nk::AlertEvent::Action::Cancelled);
    EXPECT_FALSE(alerts.press("OK"));
}

TEST_F(Alerts, ACompletionMayShowTheNextAlert) {
    alerts.showAlert("A", "", {"Next"}, [&](const nk::AlertEvent&) {
        alerts.showAlert("B", "", {"Done"}, record);
    });
    EXPECT_TRUE(alerts.press("Next"));
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->title(), "B");
}

}  // namespace
