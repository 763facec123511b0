// The banner mediation: one lock, the latest pending request, backfills and
// the cycle, with doubles that report at once, late or never.
#include "src/nkquarnlibrary/NKAds/AdsFixture.hpp"
#include "nkquarnlibrary/NKAds/NKBanner.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace {

using adstest::AdsFixture;
using adstest::json;

// Fixture for the banner tests. The mediation is fetched afresh on each use, and loads report when
// a double answers or when a test calls the report function the double kept.
class Banners : public AdsFixture {
protected:
    NKBanner::Mediation& m() { return NKBanner::mediation(); }
    // The double is installed before addNetwork, so that the mediation finds it when it loads the
    // module. The fields text is pasted after a comma, so it must hold at least one JSON pair.
    std::shared_ptr<adstest::DoubleNetwork> network(const std::string& key, const std::string& module,
                                                    const std::string& fields) {
        auto n = install(module);
        m().addNetwork(json(R"({"name": ")" + key + R"(", "enabled": true, )" + fields + "}"));
        return n;
    }
};

// The draw is proportional to weight: 3 / (3 + 1) = 0.75 for a. The second network gives its share
// under the plain "weight" key, which is accepted in place of "bannerWeight".
TEST_F(Banners, EachCycleRedrawsTheNetworkByWeight) {
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 3)");
    auto b = network("smaato", "NKNatives.NKSmaato", R"("weight": 1)");
    m().setConfiguration(json(R"({"cyclingPeriod": 30})"));
    m().showBanner();
    EXPECT_TRUE(m().cycling());
    const int cycles = 400;
    // The period is in seconds, so one cycle is 30000 ms. The extra 100 ms lets the last redraw
    // land; with the banner shown at the start that makes 401 shows.
    runtime.runFor(cycles * 30000.0 + 100, 100);
    EXPECT_EQ(a->bannerShows + b->bannerShows, cycles + 1);
    // The margin is wide because 401 draws scatter by about 0.022; the 10000 draws below scatter
    // by about 0.004 and get a tighter one.
    EXPECT_NEAR(a->bannerShows / double(cycles + 1), 0.75, 0.06);

    std::map<std::string, int> drawn;
    for (int i = 0; i < 10000; ++i) {
        // Hiding first makes the next call a fresh request with its own draw, rather than one made
        // over a standing banner.
        m().hideBanner();
        m().showBanner();
        ++drawn[m().currentNetwork()];
    }
    EXPECT_NEAR(drawn["mopub"] / 10000.0, 0.75, 0.02);
}

TEST_F(Banners, ACyclingPeriodOfZeroKeepsTheBannerUntilHidden) {
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 1)");
    m().setConfiguration(json(R"({"cyclingPeriod": 0})"));
    m().showBanner();
    runtime.runFor(120000, 100);
    EXPECT_EQ(a->bannerShows, 1);
    EXPECT_FALSE(m().cycling());
}

TEST_F(Banners, AFailureHidesAMillisecondLaterAndBackfillsByTheLowestUntriedPriority) {
    // With weight 0 the other two stay out of the draw, so a leads. The expected chain is a, then
    // c (1), b (2) and a again (3), each a millisecond after the failure before it.
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 1, "bannerBackfillPriority": 3)");
    auto b = network("smaato", "NKNatives.NKSmaato", R"("bannerWeight": 0, "bannerBackfillPriority": 2)");
    auto c = network("inmobi", "NKNatives.NKInMobi", R"("bannerWeight": 0, "bannerBackfillPriority": 1)");
    for (auto* n : {a.get(), b.get(), c.get()}) n->bannerLoads = false;
    m().showBanner();
    EXPECT_EQ(a->bannerShows, 1);
    EXPECT_EQ(a->bannerHides, 0) << "the failure branch runs outside the wrapper's call";
    runFor(1);
    EXPECT_EQ(a->bannerHides, 1);
    EXPECT_EQ(c->bannerShows, 1) << "priority 1 first";
    runFor(1);
    EXPECT_EQ(b->bannerShows, 1);
    runFor(1);
    EXPECT_EQ(a->bannerShows, 2) << "the drawn network comes back once as a backfill";
    runFor(10);
    EXPECT_EQ(a->bannerShows + b->bannerShows + c->bannerShows, 4) << "no untried network: nothing shows";
    EXPECT_FALSE(m().cycling());
    m().showBanner();
    EXPECT_EQ(a->bannerShows, 3) << "the next request starts a new chain";
}

TEST_F(Banners, ALoadThatNeverReportsFailsAtItsTimeOut) {
    // Only a can be drawn. The second network has neither weight nor a backfill priority of its
    // own, yet still serves as a backfill.
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 1)");
    auto b = network("smaato", "NKNatives.NKSmaato", R"("bannerWeight": 0)");
    a->bannerAnswers = false;
    m().showBanner();
    runFor(NKBanner::kBannerLoadTimeoutTime - 1);
    EXPECT_EQ(b->bannerShows, 0);
    // The two steps stand either side of the limit. The second also leaves room for the
    // millisecond a failure waits before its backfill starts.
    runFor(2);
    EXPECT_EQ(b->bannerShows, 1);
    // The abandoned load now reports success. The answer is logged and otherwise dropped, since
    // the backfill has taken its place.
    a->lastBannerReport(true, "");
    EXPECT_EQ(printed("NKBanner :: Warning :: Somehow reached an unreachable state (late response)"), 1u);
}

TEST_F(Banners, RequestsDuringACancelledLoadWaitAndOnlyTheLatestIsCarriedOut) {
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 1)");
    auto b = network("smaato", "NKNatives.NKSmaato", R"("bannerWeight": 0)");
    a->bannerAnswers = false;
    m().showBanner();
    // Hiding cancels the load but cannot end it: the lock holds until the network reports. The two
    // requests that follow share one pending slot, so the second overwrites the first.
    m().hideBanner();
    m().showBanner("smaato");
    m().showBanner("mopub");
    EXPECT_EQ(a->bannerShows, 1);
    EXPECT_EQ(b->bannerShows, 0);
    // This must come before the late report, because that report starts a's second show from
    // within the call. Left false, the new load would hang like the first.
    a->bannerAnswers = true;
    a->lastBannerReport(true, "");
    EXPECT_EQ(b->bannerShows, 0) << "the first pending request was replaced";
    EXPECT_EQ(a->bannerShows, 2);
    EXPECT_TRUE(m().cycling());
}

TEST_F(Banners, AFailedCancelledLoadCarriesOutThePendingRequest) {
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 1)");
    auto b = network("smaato", "NKNatives.NKSmaato", R"("bannerWeight": 0)");
    a->bannerAnswers = false;
    m().showBanner();
    m().hideBanner();
    m().showBanner("smaato");
    // A failure carries out the pending request one millisecond later, whereas the success in the
    // test above did so within the report itself.
    a->lastBannerReport(false, "");
    EXPECT_EQ(b->bannerShows, 0);
    runFor(1);
    EXPECT_EQ(b->bannerShows, 1);
}

// Weight 0 removes a network from the draw, not from the mediation: an unnamed request finds no
// candidate and warns, while a request by name skips the draw.
TEST_F(Banners, WithoutAWeightedNetworkOnlyANamedOneShows) {
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 0)");
    m().showBanner();
    EXPECT_EQ(printed("NKAds :: Warning : Trying to display banner from unavailable network or no network enabled"), 1u);
    m().showBanner("mopub");
    EXPECT_EQ(a->bannerShows, 1);
}

TEST_F(Banners, TheDebugModeShowsTheDummyWhateverIsAsked) {
    // Debug mode is set before the network is added, and addNetwork then leaves the real network
    // out even though it is enabled and its module is installed.
    m().setDebugMode(true);
    install("NKNatives.NKMoPub");
    m().addNetwork(json(R"({"name": "mopub", "enabled": true, "bannerWeight": 5})"));
    EXPECT_FALSE(m().hasNetwork("mopub"));
    m().showBanner("mopub");
    EXPECT_EQ(m().currentNetwork(), "dummyBanner");
    EXPECT_TRUE(m().hasActiveBanner());
}

TEST_F(Banners, ATouchThatBlocksTheScreenStopsTheCycle) {
    auto a = network("mopub", "NKNatives.NKMoPub", R"("bannerWeight": 1)");
    // The listener holds a reference to this counter, so it is declared before the scope and is
    // destroyed after it.
    int blocked = 0;
    nk::Scope scope;
    NKNotification::listen(scope, NKNotification::defaultCenterPtr(), NKNotification::kNKWillBlockUI,
                           [&](const nk::Values&) {
                               ++blocked;
                               return nk::Values{};
                           });
    m().showBanner();
    // Plays the network's part: the mediation handed over this callback, and on the call it must
    // both stop the cycle and post the notification once.
    a->callbacks.bannerBlockUI();
    EXPECT_FALSE(m().cycling());
    EXPECT_EQ(blocked, 1);
}

}  // namespace
