// The rewarded-video and more-games mediations with doubles of networks.
#include "src/nkquarnlibrary/NKAds/AdsFixture.hpp"
#include "nkquarnlibrary/NKAds/NKAdsMoreGames.hpp"
#include "nkquarnlibrary/NKAds/NKIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKMoreGames.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace {

using adstest::AdsFixture;
using adstest::json;

// Fixture for the video tests: doubles keep the callback of a started video, and a test ends the
// video by calling it.
class Videos : public AdsFixture {
protected:
    NKIncentivizedInterstitial::Mediation& m() { return NKIncentivizedInterstitial::mediation(); }
    // Installs the double before registering the network, since the module is loaded during
    // addNetwork. The fields text must not be empty, because a comma precedes it.
    std::shared_ptr<adstest::DoubleNetwork> network(const std::string& key, const std::string& module,
                                                    const std::string& fields) {
        auto n = install(module);
        m().addNetwork(json(R"({"name": ")" + key + R"(", "enabled": true, )" + fields + "}"));
        return n;
    }
    // Records 1 for a reward and 0 for none in order of arrival, so one comparison checks both the
    // results and their sequence. The callback captures the fixture and must not outlive it.
    std::vector<int> answers;
    std::function<void(bool)> note() {
        return [this](bool reward) { answers.push_back(reward ? 1 : 0); };
    }
};

// The expected share of b is 3 / (1 + 3) = 0.75. The plain "weight" key stands in for the longer
// one.
TEST_F(Videos, TheNetworkIsDrawnByWeightAmongThoseWithAnOffer) {
    auto a = network("vungle", "NKNatives.NKVungle", R"("incentivizedInterstitialWeight": 1)");
    auto b = network("tapjoy", "NKNatives.NKTapJoy", R"("weight": 3)");
    const int plays = 4000;
    for (int i = 0; i < plays; ++i) {
        m().showIncentivizedInterstitial(note(), true);
        ASSERT_TRUE(m().isOnScreen());
        for (auto* n : {a.get(), b.get()}) {
            // The played video has to report, or its mark would stay and the next request would be
            // refused. The exchange empties the slot before the call, so an old callback is not
            // run again in a later pass.
            if (n->lastVideo) std::exchange(n->lastVideo, nullptr)(true);
        }
    }
    EXPECT_NEAR(b->videos / double(plays), 0.75, 0.03);
    // A network without an offer drops out of the draw along with its weight. The loop below then
    // takes a's callback in all ten passes, which works only if a was the one that played.
    b->offer = false;
    for (int i = 0; i < 10; ++i) {
        m().showIncentivizedInterstitial(note(), true);
        std::exchange(a->lastVideo, nullptr)(false);
    }
    EXPECT_EQ(b->videos + a->videos, plays + 10) << "with one out of offers the other plays every time";
}

// The weight of 5 does not help c, which has no offer. The other two set no weight, so the choice
// falls to the backfill numbers and 1 goes before 2.
TEST_F(Videos, WithoutAWeightedOfferTheLowestBackfillPlays) {
    auto a = network("vungle", "NKNatives.NKVungle", R"("incentivizedInterstitialBackfill": 2)");
    auto b = network("tapjoy", "NKNatives.NKTapJoy", R"("incentivizedInterstitialBackfill": 1)");
    auto c = network("applovin", "NKNatives.NKAppLovin", R"("incentivizedInterstitialWeight": 5)");
    c->offer = false;
    m().showIncentivizedInterstitial(note(), true);
    EXPECT_EQ(b->videos, 1);
    EXPECT_EQ(a->videos, 0);
}

// Availability asks merely whether some network has an offer, while playing also needs a positive
// weight or a backfill number. Such a request gets a warning and no callback at all, unlike one
// refused because something is on screen.
TEST_F(Videos, AnOfferNoRuleReachesIsAvailableYetNeverPlays) {
    auto a = network("vungle", "NKNatives.NKVungle", R"("incentivizedInterstitialWeight": 0)");
    EXPECT_TRUE(m().hasOfferAvailable());
    m().showIncentivizedInterstitial(note(), true);
    runFor(100);
    EXPECT_EQ(printed("NKAds :: Warning :: No incentivized offer at the moment"), 1u);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(a->videos, 0);
}

TEST_F(Videos, ARequestWhileAVideoOrAnInterstitialShowsAnswersFalseTenMsLater) {
    auto a = network("vungle", "NKNatives.NKVungle", R"("weight": 1)");
    m().showIncentivizedInterstitial(note(), true);
    // The second request overlaps the first and is turned down through a timer. Its answer is
    // still missing after 9 ms and there after 11.
    m().showIncentivizedInterstitial(note(), true);
    EXPECT_TRUE(answers.empty()) << "never from inside the call";
    runFor(9);
    EXPECT_TRUE(answers.empty());
    runFor(2);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_EQ(a->videos, 1) << "the first video is not disturbed";
    // Ends the first video, whose answer thus comes after that of the later request.
    a->lastVideo(true);
    EXPECT_EQ(answers, (std::vector<int>{0, 1}));
    EXPECT_FALSE(m().isOnScreen());

    auto home = install("NKNatives.NKChartboost");
    auto& inter = NKInterstitial::mediation();
    inter.addNetwork(json(R"({"name": "chartboost", "enabled": true, "weight": 1})"));
    inter.addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}})"));
    // Gives the initial load time to cache an ad, so the display below puts the mark on at once
    // rather than being deferred.
    runFor(10);
    ASSERT_TRUE(inter.showInterstitial("HomeScreen"));
    m().showIncentivizedInterstitial(note(), true);
    EXPECT_EQ(printed("NKAds :: WARNING :: Interstitial currently on screen, ignoring call"), 1u);
    runFor(11);
    EXPECT_EQ(answers, (std::vector<int>{0, 1, 0}));
}

TEST_F(Videos, APlayingVideoWithdrawsPendingInterstitialsAndItsMarkClearsAfterAMinute) {
    auto home = install("NKNatives.NKChartboost");
    home->answer = adstest::Answer::Later;
    // The ad arrives 1000 ms after it is asked for, so the interstitial is still a deferred
    // display when the video starts. It must be requested first, as a playing video would refuse
    // it.
    home->delayMs = 1000;
    auto& inter = NKInterstitial::mediation();
    inter.addNetwork(json(R"({"name": "chartboost", "enabled": true, "weight": 1})"));
    inter.addScreensInfo(json(R"({"HomeScreen": {}})"));
    ASSERT_TRUE(inter.showInterstitial("HomeScreen"));
    network("vungle", "NKNatives.NKVungle", R"("weight": 1)");
    m().showIncentivizedInterstitial(note(), true);
    // Runs past the ad's arrival: the ad comes in, but its display has been withdrawn.
    runFor(1100);
    EXPECT_EQ(printed("NKAds :: WARNING :: Display aborted due to ignore pending"), 1u);
    EXPECT_TRUE(m().isOnScreen());
    // The video never reports. Counted from its start, the time is now 1100 ms beyond the limit at
    // which the mark clears by itself.
    runFor(NKIncentivizedInterstitial::kTimeToAutocancelVideoOnScreen);
    EXPECT_FALSE(m().isOnScreen());
}

TEST_F(Videos, DebugModeKeepsOnlyTheDummyVideo) {
    // Debug mode registers the dummy and makes the later addNetwork leave the real network out, so
    // the order of these calls matters.
    m().setDebugMode(true);
    install("NKNatives.NKVungle");
    m().addNetwork(json(R"({"name": "vungle", "enabled": true, "weight": 1})"));
    EXPECT_TRUE(m().hasNetwork("dummyIncentivizedInterstitial"));
    EXPECT_FALSE(m().hasNetwork("vungle"));
    EXPECT_TRUE(m().hasOfferAvailable()) << "the dummy's first video is ready at once";
}

TEST_F(Videos, MoreGamesNeedsAnInitThatSucceedsAndAPositiveWeight) {
    auto& more = NKAdsMoreGames::mediation();
    auto chartboost = install("NKNatives.NKChartboost");
    more.addNetwork(json(R"({"name": "chartboost", "enabled": true, "moreGamesWeight": 0})"));
    EXPECT_FALSE(more.hasMoreGamesNetwork()) << "weight 0: loaded, never drawn";
    // Adding the same key again without a weight replaces the zero, and the default is positive
    // enough for the draw.
    more.addNetwork(json(R"({"name": "chartboost", "enabled": true})"));
    EXPECT_TRUE(more.hasMoreGamesNetwork());
    chartboost->refuseInit = true;
    // A separate mediation is needed because the shared one already holds this network from its
    // successful init. Here the refused init keeps the network out altogether.
    NKAdsMoreGames::Mediation fresh;
    fresh.addNetwork(json(R"({"name": "chartboost", "enabled": true})"));
    EXPECT_FALSE(fresh.hasMoreGamesNetwork());
}

}  // namespace
