// A log-in in a real window without a scripted answer: the stand-in's panel
// asks, and a click on its "Allow" logs the player in (the client of the
// game and the first old one).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/AlertView.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/old/NKFBV1.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

// Waits for the stand-in's panel and clicks its "Allow" until `done` holds.
template <class Done>
void allowOnThePanel(testsupport::RealWindowSession& session, Done done) {
    nk::Runtime& runtime = session.runtime();
    auto& alerts = runtime.service<nk::NativeAlerts>();
    for (int i = 0; i < 600 && !alerts.front(); ++i) session.step();
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->buttons(), (std::vector<std::string>{"Allow", "Cancel"}));
    auto centre = alerts.view().buttonCentre(1);
    ASSERT_TRUE(centre);
    const auto& m = runtime.service<nk::Stage>().metrics();
    int px = static_cast<int>((centre->x - m.originX) * m.scale), py = static_cast<int>((centre->y - m.originY) * m.scale);
    EXPECT_TRUE(testsupport::clickUntil("Plumes of Dorvane", px, py, done, [&] { session.step(); }));
}

bool noXvfb() { return !testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool"); }
constexpr const char* kNoXvfb = "Xvfb or xdotool is not installed (scripts/setup installs both)";

TEST(SocialLoginInAWindow, AClickOnThePanelsAllowLogsThePlayerIn) {
    if (noXvfb()) GTEST_SKIP() << kNoXvfb;
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    nk::Runtime& runtime = session.runtime();
    registerModules(runtime.service<nk::ModuleLoader>());
    NKRequire::require("nkquarnlibrary.NKFB");
    bool answered = false;
    NKFB::login({}, [&](const nk::Value&) { answered = true; });
    auto& alerts = runtime.service<nk::NativeAlerts>();
    for (int i = 0; i < 600 && !alerts.front(); ++i) session.step();
    ASSERT_TRUE(alerts.front());
    EXPECT_EQ(alerts.front()->title(), "Facebook");
    allowOnThePanel(session, [] { return NKFB::isLoggedIn(); });
    // The log-in made before it and the one asked for: two panels, both allowed.
    for (int i = 0; i < 600 && !alerts.front() && !answered; ++i) session.step();
    if (alerts.front()) allowOnThePanel(session, [&] { return answered; });
    for (int i = 0; i < 60 && !answered; ++i) session.step();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(NKFB::hasPermissions({"public_profile"}));
}

TEST(SocialLoginInAWindow, TheFirstOldClientsLogInIsAllowedWithAClick) {
    if (noXvfb()) GTEST_SKIP() << kNoXvfb;
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    registerModules(session.runtime().service<nk::ModuleLoader>());
    NKRequire::require(NKFBV1::kModulePath);
    bool answered = false;
    NKFBV1::login([&](const nk::Value&) { answered = true; });
    allowOnThePanel(session, [&] { return answered; });
    EXPECT_TRUE(NKFBV1::isLoggedIn());
    EXPECT_TRUE(NKFBV1::didLogin());
}

}  // namespace
