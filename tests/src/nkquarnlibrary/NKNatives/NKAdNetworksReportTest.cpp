// The wrappers over scripted plugins on the run's clock: the held
// interstitial's life, per-screen placements, the back key while a network's
// view is up, rewarded videos and their notifications.
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "src/nkquarnlibrary/NKNatives/PluginNetworkFixture.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace {

using adnetstest::json;
using adnetstest::PluginNetworks;
using NKAdNetwork::InterstitialPtr;

// Every answer a prepare callback got.
struct Answers {
    // In order of arrival, each with the success flag and the ad, which is null on failure.
    std::vector<std::pair<bool, InterstitialPtr>> got;
    NKAdNetwork::Network::PrepareCallback callback() {
        // The lambda keeps this, so the object has to exist for as long as reports can reach it,
        // later reloads included.
        return [this](bool ok, const InterstitialPtr& ad) { got.emplace_back(ok, ad); };
    }
};

TEST_F(PluginNetworks, TheHeldInterstitialAnswersAtOnceIsReplacedByAReloadAndShowsOnlyWhileHeld) {
    // The first load takes 100 ms and the plugin's own reload follows 200 ms later.
    start(R"({"NKNInMobi": {"loadMs": 100, "reloadMs": 200}})");
    auto n = network("NKInMobi", "inmobi");
    n->init(json(R"({"appId": "a"})"), {});
    Answers first, second;
    // This callback is the only one that waits for the plugin, so the reload's report will come to
    // it as well.
    n->prepareInterstitial("GameOverScreen", first.callback());
    EXPECT_TRUE(first.got.empty()) << "the plugin answers on its own time";
    runFor(150);
    ASSERT_EQ(first.got.size(), 1u);
    InterstitialPtr loaded = first.got[0].second;
    ASSERT_TRUE(first.got[0].first && loaded);
    EXPECT_EQ(n->getPreparedInterstitial("HomeScreen"), loaded) << "a single slot serves every screen";

    n->prepareInterstitial("HomeScreen", second.callback());
    // No time has passed since the request, so the answer came from the held ad.
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_EQ(second.got[0].second, loaded);
    EXPECT_EQ(calls("NKNInMobi", "cacheInterstitial"), 1u) << "answered from the held ad";

    runFor(200);  // the plugin reloads by itself
    // The clock has gone from 150 to 350, past the load at 100 and the reload 200 later. The
    // second callback was answered on the spot and is no longer pending, so the first one gets the
    // report.
    ASSERT_EQ(first.got.size(), 2u) << "an unsolicited report goes to the last pending callback";
    InterstitialPtr reloaded = first.got[1].second;
    EXPECT_NE(reloaded, loaded);
    EXPECT_EQ(n->getPreparedInterstitial("GameOverScreen"), reloaded);

    // The ad is compared with the one held now. The old object was valid when handed out, but the
    // reload has taken its place.
    n->displayInterstitial(loaded, "GameOverScreen");
    EXPECT_EQ(calls("NKNInMobi", "showInterstitial"), 0u) << "a replaced ad shows nothing";
    n->displayInterstitial(reloaded, "GameOverScreen");
    EXPECT_EQ(calls("NKNInMobi", "showInterstitial"), 1u);
    // Showing an ad empties the slot at once, while its view is still up.
    EXPECT_FALSE(n->getPreparedInterstitial("GameOverScreen"));
    EXPECT_TRUE(plugin("NKNInMobi").fullScreenView());
}

TEST_F(PluginNetworks, AnAdNoLongerReadyIsLetGoAndFailuresOrWrongAnswersKeepTheHeldOne) {
    // The loaded ad stays ready for 500 ms, and the plugin then says it is not.
    start(R"({"NKNInMobi": {"readyMs": 500}})");
    auto n = network("NKInMobi", "inmobi");
    n->init(json(R"({"appId": "a"})"), {});
    Answers a;
    n->prepareInterstitial("GameOverScreen", a.callback());
    runFor(50);
    ASSERT_EQ(a.got.size(), 1u);
    InterstitialPtr held = a.got[0].second;
    EXPECT_TRUE(n->validateCache(held));
    // Reports of the wrong kind, or failures, count as failures and leave the held ad.
    nk::Value report = plugin("NKNInMobi").callsOf("registerInterstitialLoadedCallback")[0][0];
    // A text is not a boolean, so it counts as a failure even though it is not false.
    report.call({"yes"});
    report.call({false});
    ASSERT_EQ(a.got.size(), 3u);
    EXPECT_FALSE(a.got[1].first);
    EXPECT_FALSE(a.got[2].second);
    EXPECT_EQ(n->getPreparedInterstitial("GameOverScreen"), held);
    // Together with the 50 ms before, this goes past the time for which the ad was ready.
    runFor(500);
    // The question is about the plugin's state, not the object: a new one gets the same answer and
    // makes the network drop the ad it holds.
    EXPECT_FALSE(n->validateCache(std::make_shared<NKAdNetwork::InterstitialObject>())) << "any object asks the plugin";
    EXPECT_FALSE(n->getPreparedInterstitial("GameOverScreen")) << "the held one is let go";
    n->displayInterstitial(held, "GameOverScreen");
    EXPECT_EQ(calls("NKNInMobi", "showInterstitial"), 0u);
}

TEST_F(PluginNetworks, AnErrorInTheMediationsCallbackIsCaughtAfterTheAdIsHeld) {
    start();
    auto n = network("NKInMobi", "inmobi");
    n->init(json(R"({"appId": "a"})"), {});
    int errors = 0;
    runtime.service<nk::RuntimeEvents>().addEventListener("unhandledError", [&](const nk::TablePtr&) { ++errors; });
    // The wrapper stores the ad before it calls back. In the other order the throw would skip the
    // storing and the last check would fail.
    n->prepareInterstitial("GameOverScreen", [](bool, const InterstitialPtr&) { throw nk::Error("mediation fault"); });
    runFor(50);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(n->getPreparedInterstitial("GameOverScreen"));
}

TEST_F(PluginNetworks, PerScreenNetworksAskForTheirPlacementAndHoldTheAdForThatScreen) {
    start();
    // The placement is the name the plugin must get for HomeScreen, both when loading and when
    // showing.
    struct Case {
        const char* module;
        const char* key;
        const char* plugin;
        const char* params;
        const char* placement;
    };
    // NKPlayhaven sends the screen's name in lower case; the other two send it as it is.
    const Case cases[] = {{"NKPlayhaven", "playhaven", "NKNPlayhaven", "{}", "homescreen"},
                          {"NKChartboost", "chartboost", "NKNChartboost", R"({"appId": "a"})", "HomeScreen"},
                          {"NKTapJoy", "tapjoy", "NKNTapJoy", R"({"appId": "a"})", "HomeScreen"}};
    for (const auto& c : cases) {
        auto n = network(c.module, c.key);
        n->init(json(c.params), {});
        Answers a;
        n->prepareInterstitial("HomeScreen", a.callback());
        // Read before the clock moves, as the request goes out within the call.
        EXPECT_EQ(plugin(c.plugin).callsOf("cacheInterstitial").at(0), (nk::Values{c.placement})) << c.module;
        runFor(50);
        ASSERT_EQ(a.got.size(), 1u) << c.module;
        ASSERT_TRUE(a.got[0].second) << c.module;
        EXPECT_EQ(a.got[0].second->screen, std::optional<std::string>("HomeScreen")) << c.module;
        // Unlike a network with a single slot, these do not offer one screen's ad to another.
        EXPECT_FALSE(n->getPreparedInterstitial("GameOverScreen")) << c.module;
        // An older object of the screen shows the one held now.
        n->displayInterstitial(a.got[0].second, "HomeScreen");
        EXPECT_EQ(plugin(c.plugin).callsOf("showInterstitial").at(0), (nk::Values{c.placement})) << c.module;
        EXPECT_FALSE(n->getPreparedInterstitial("HomeScreen")) << c.module;
        // The view is closed before the next network starts, so no full-screen ad is left over.
        plugin(c.plugin).closeByPlayer();
        runFor(20);
    }
}

// A screen's back-key listener that counts the presses it gets.
struct ScreenBackKey {
    int presses = 0;
    // The listener keeps the address of this object, so a copy would go on counting in the
    // original.
    nk::FunctionPtr listener = nk::makeFunction([this](const nk::Values&) {
        ++presses;
        return nk::Values{};
    });
};

class ChartboostBackKey : public PluginNetworks, public ::testing::WithParamInterface<bool> {};

TEST_P(ChartboostBackKey, ItsViewsTakeTheBackKeyUntilThePluginReportsTheirEnd) {
    const bool offered = GetParam();  // whether the plugin offers backKeyPressed
    start(std::string(R"({"NKNChartboost": {"backKey": )") + (offered ? "true" : "false") + "}}");
    ScreenBackKey screen;
    // Inserted before any ad is shown, so a press that does not reach it was held back by the
    // network.
    NKBackKeyListeners::insertBackKeyListener(screen.listener);
    auto n = network("NKChartboost", "chartboost");
    int closes = 0, moreGamesClosed = 0;
    NKAdNetwork::Callbacks callbacks;
    callbacks.interstitialClose = [&] { ++closes; };
    n->init(json(R"({"appId": "a"})"), callbacks);
    Answers a;
    n->prepareInterstitial("GameOverScreen", a.callback());
    runFor(20);
    n->displayInterstitial(a.got.at(0).second, "GameOverScreen");
    ASSERT_TRUE(plugin("NKNChartboost").fullScreenView());
    NKBackKeyListeners::dispatch("up", "back");
    EXPECT_EQ(screen.presses, 0);
    // A plugin that offers backKeyPressed is handed the press and closes its view. Otherwise the
    // press is swallowed, and the view stays until the player closes it.
    EXPECT_EQ(calls("NKNChartboost", "backKeyPressed"), offered ? 1u : 0u);
    if (!offered) plugin("NKNChartboost").closeByPlayer();
    EXPECT_FALSE(plugin("NKNChartboost").fullScreenView()) << "the plugin's back key closed its view";
    // Both ways end in one close report, and that report gives the key back to the screens.
    EXPECT_EQ(closes, 1);
    NKBackKeyListeners::dispatch("up", "back");
    EXPECT_EQ(screen.presses, 1) << "the screens have the back key again";
    // The more-games view the same way.
    n->registerMoreGamesClosedListener([&] { ++moreGamesClosed; });
    n->showMoreGames();
    NKBackKeyListeners::dispatch("up", "back");
    // Still 1, as the press went to the more-games view. The count reaches 2 only after that view
    // has closed too.
    EXPECT_EQ(screen.presses, 1);
    if (!offered) plugin("NKNChartboost").closeByPlayer();
    EXPECT_EQ(moreGamesClosed, 1);
    NKBackKeyListeners::dispatch("up", "back");
    EXPECT_EQ(screen.presses, 2);
}

INSTANTIATE_TEST_SUITE_P(Plugins, ChartboostBackKey, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithBackKeyPressed" : "WithoutBackKeyPressed"; });

TEST_F(PluginNetworks, MobileCoreHoldsTheBackKeyOnAndroidUntilTenMsAfterTheClose) {
    start("{}", adnetstest::kAndroidPhone);
    ScreenBackKey screen;
    NKBackKeyListeners::insertBackKeyListener(screen.listener);
    auto n = network("NKMobileCore", "mobilecore");
    int closes = 0;
    NKAdNetwork::Callbacks callbacks;
    callbacks.interstitialClose = [&] { ++closes; };
    n->init(json("{}"), callbacks);
    Answers a;
    n->prepareInterstitial("GameOverScreen", a.callback());
    runFor(20);
    n->displayInterstitial(a.got.at(0).second, "GameOverScreen");
    NKBackKeyListeners::dispatch("up", "back");
    EXPECT_EQ(screen.presses, 0) << "no screen reacts while the ad is up";
    plugin("NKNMobileCore").closeByPlayer();
    EXPECT_EQ(closes, 1) << "the mediation hears the close at once";
    // The close has been reported, but the key is released later: this press is still lost, and
    // the one after 12 ms gets through.
    NKBackKeyListeners::dispatch("up", "back");
    EXPECT_EQ(screen.presses, 0);
    runFor(12);
    NKBackKeyListeners::dispatch("up", "back");
    EXPECT_EQ(screen.presses, 1);
}

TEST_F(PluginNetworks, VungleDrawsItsInterstitialFromTheOfferAndLetsItGoWithTheLastVideo) {
    start(R"({"NKNVungle": {"offers": 2, "videoMs": 100}})");
    auto n = network("NKVungle", "vungle");
    std::vector<InterstitialPtr> invalidated;
    NKAdNetwork::Callbacks callbacks;
    callbacks.interstitialInvalidate = [&](const InterstitialPtr& ad) { invalidated.push_back(ad); };
    n->init(json(R"({"appId": "a"})"), callbacks);
    // Nothing was prepared beforehand; the ad exists because the plugin has videos to offer, and
    // it serves both screens as one object.
    InterstitialPtr held = n->getPreparedInterstitial("GameOverScreen");
    ASSERT_TRUE(held);
    EXPECT_EQ(n->getPreparedInterstitial("HomeScreen"), held);
    std::vector<bool> rewards;
    for (int video = 0; video < 2; ++video) {
        n->showIncentivizedInterstitial([&](bool reward) { rewards.push_back(reward); }, false);
        runFor(120);
        // Each run of 120 ms covers a 100 ms video. After the first, one of the two offers is left
        // and the ad stays; the second uses up the last, and the ad is invalidated once.
        EXPECT_EQ(invalidated.size(), video == 0 ? 0u : 1u) << "video " << video;
    }
    EXPECT_EQ(rewards, (std::vector<bool>{true, true}));
    EXPECT_EQ(invalidated.at(0), held);
    EXPECT_FALSE(n->getPreparedInterstitial("GameOverScreen")) << "no offer left";
    // The call's second argument reaches the plugin unchanged.
    EXPECT_EQ(plugin("NKNVungle").callsOf("showIncentivizedInterstitial").at(0), (nk::Values{false}));
}

TEST_F(PluginNetworks, VideoNetworksBlockTheUIAsTheirNetworkDoesAndPostTheVideosStartAndStop) {
    start(R"({"NKNAppLovin": {"videoMs": 50}, "NKNTapJoy": {"videoMs": 50}})");
    std::vector<std::string> posted;
    for (const char* name : {NKNotification::kNKWillBlockUI, "kNKAdsWillStartVideo", "kNKAdsDidStopVideo"}) {
        // The name is captured by value because the loop variable changes with each round, while
        // the posted list is shared by all three listeners.
        NKNotification::defaultCenter().registerListener(name, [&posted, name](const nk::Values&) {
            posted.push_back(name);
            return nk::Values{};
        });
    }
    auto appLovin = network("NKAppLovin", "applovin");
    appLovin->init(json("{}"), {});
    appLovin->additionalIncentivizedSetup(nk::Value());
    bool reward = false;
    appLovin->showIncentivizedInterstitial([&](bool r) { reward = r; }, true);
    // 60 ms lets the 50 ms video finish, which earns the reward and brings the stop notification.
    runFor(60);
    EXPECT_TRUE(reward);
    // NKAppLovin announces the blocked UI before the video starts; NKTapJoy, checked further down,
    // posts only the start and the stop.
    EXPECT_EQ(posted, (std::vector<std::string>{"kNKWillBlockUI", "kNKAdsWillStartVideo", "kNKAdsDidStopVideo"}));
    posted.clear();
    auto tapJoy = network("NKTapJoy", "tapjoy");
    tapJoy->init(json(R"({"appId": "a"})"), {});
    tapJoy->additionalIncentivizedSetup(nk::Value());
    EXPECT_EQ(plugin("NKNTapJoy").callsOf("setupIncentivizedVideo").at(0), (nk::Values{"RewardedVideo"}));
    reward = false;
    tapJoy->showIncentivizedInterstitial([&](bool r) { reward = r; }, true);
    // Closed before the clock moves, so the 50 ms video is cut short. The stop is posted all the
    // same, and listeners that paused something at the start hear of the end.
    plugin("NKNTapJoy").closeByPlayer();
    EXPECT_FALSE(reward) << "a video closed early gives no reward";
    EXPECT_EQ(posted, (std::vector<std::string>{"kNKAdsWillStartVideo", "kNKAdsDidStopVideo"}));
}

}  // namespace
