// A network's interstitial in a real window: it covers the screen and takes
// its clicks; a click on its close button closes it, and the screen below
// takes clicks again.
#include <gtest/gtest.h>

#include "engine/ads/AdPlugins.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/native/ServiceScenario.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "tests/support/RealWindowSession.hpp"

namespace {

TEST(AdNetworksInAWindow, TheAdsCloseButtonClosesItAndTheScreenBelowTakesClicksAgain) {
    if (!testsupport::onPath("Xvfb") || !testsupport::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup installs both)";
    }
    testsupport::RealWindowSession session;
    ASSERT_TRUE(session.open()) << "Xvfb did not start or no window opened on it";
    nk::Runtime& runtime = session.runtime();
    nk::ServiceScenario::install(runtime, nk::ServiceScenario::parse("{}", "scenario", "."));
    registerModules(runtime.service<nk::ModuleLoader>());
    NKRequire::require("NKConfig");

    // The screen below: a button over the whole content area.
    int below = 0;
    auto screen = nk::Rect::create(480, 320);
    screen->setAnchor(0, 0);
    screen->addEventListener("touch", [&](nk::DisplayEvent& e) {
        // Counts finished clicks only, so a press and its release add one, not two.
        if (e.phase == "ended") ++below;
        return true;
    });
    runtime.service<nk::Stage>().root().insert(screen);

    auto network = NKAdNetwork::load("nkquarnlibrary.NKNatives.NKInMobi", "inmobi");
    network->init(*nk::json::decode(R"({"appId": "a"})"), {});
    NKAdNetwork::InterstitialPtr ad;
    // The callback hands over the ad, which is held here because displayInterstitial needs it
    // again.
    network->prepareInterstitial("GameOverScreen", [&](bool, const NKAdNetwork::InterstitialPtr& got) { ad = got; });
    // Steps the session until the ad has arrived, but at most ten times, so that an ad which never
    // comes fails the assertion below instead of hanging the test.
    for (int i = 0; i < 10 && !ad; ++i) session.step();
    ASSERT_TRUE(ad);
    network->displayInterstitial(ad, "GameOverScreen");
    auto& plugin = runtime.service<nk::ads::AdPlugins>().plugin("NKNInMobi");
    ASSERT_TRUE(plugin.fullScreenView());

    const auto& m = runtime.service<nk::Stage>().metrics();
    // Turns a content point into window pixels, the unit clickUntil takes.
    auto pixel = [&](nk::Point p) {
        return std::pair<int, int>{static_cast<int>((p.x - m.originX) * m.scale), static_cast<int>((p.y - m.originY) * m.scale)};
    };
    auto [screenX, screenY] = pixel({120, 200});
    // False is the wanted result: the clicks were sent, yet the button below counted none. The
    // button covers the whole content area, so only the ad can have kept them from it.
    EXPECT_FALSE(testsupport::clickUntil("Plumes of Dorvane", screenX, screenY, [&] { return below > 0; },
                                         [&] { session.step(); }, 2))
        << "the ad takes the clicks on it";
    auto [closeX, closeY] = pixel(plugin.fullScreenView()->closeButtonCentre());
    // The plugin having no full screen view any more is the sign that the ad has closed.
    EXPECT_TRUE(testsupport::clickUntil("Plumes of Dorvane", closeX, closeY, [&] { return !plugin.fullScreenView(); },
                                        [&] { session.step(); }));
    EXPECT_EQ(plugin.callsOf("showInterstitial").size(), 1u);
    // The same pixel as in the first attempt, so the closed ad is the only difference. The counter
    // is still 0 here, or the first check would have failed.
    EXPECT_TRUE(testsupport::clickUntil("Plumes of Dorvane", screenX, screenY, [&] { return below > 0; },
                                        [&] { session.step(); }));
}

}  // namespace
