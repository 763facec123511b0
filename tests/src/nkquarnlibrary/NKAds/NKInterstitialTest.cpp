// The interstitial mediation on a real runtime and virtual clock, with
// doubles of networks answering at once, late, never or twice.
#include <filesystem>
#include <fstream>

#include "src/nkquarnlibrary/NKAds/AdsFixture.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKAds/NKIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace {

using adstest::AdsFixture;
using adstest::Answer;
using adstest::json;
using NKInterstitial::QueueState;

// Fixture for the interstitial tests. Most of them add networks first and screens second, because
// adding the screens is what starts the initial loads; the clock is then stepped by hand.
class Interstitials : public AdsFixture {
protected:
    NKInterstitial::Mediation& m() { return NKInterstitial::mediation(); }
    // The fields are optional here: the comma is written only when there is something to follow
    // it, so a bare call still gives valid JSON.
    std::shared_ptr<adstest::DoubleNetwork> network(const std::string& key, const std::string& module,
                                                    const std::string& fields = "") {
        auto n = install(module);
        m().addNetwork(json(R"({"name": ")" + key + R"(", "enabled": true)" + (fields.empty() ? "" : ", " + fields) + "}"));
        return n;
    }
};

// The counter rises on refused calls too. With showAfterCalls at 3, calls 1 to 3 are refused and
// call 4 passes. The screen has no initial load, so that call queues one and returns true before
// anything is displayed.
TEST_F(Interstitials, TheCallCounterSkipsTheFirstCallsAndLivesAcrossLaunches) {
    auto chartboost = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    m().setConfiguration(json(R"({"showAfterCalls": 3})"));
    m().addScreensInfo(json(R"({"HomeScreen": {}})"));
    runFor(10);
    for (int call = 1; call <= 3; ++call) EXPECT_FALSE(m().showInterstitial("HomeScreen")) << call;
    EXPECT_EQ(printed("NKAds :: WARNING :: Still skipping calls"), 3u);
    EXPECT_TRUE(m().showInterstitial("HomeScreen")) << "the fourth asks for a load and shows it";
    // Lets the load and the deferred display run, as both go through timers.
    runFor(10);
    EXPECT_EQ(chartboost->displays, 1);
    EXPECT_EQ(NKTableToFile::read(NKInterstitial::kInterstitialInfoFile)["showCount"].asNumber(), 4);

    // The next launch goes on counting from the file.
    nk::RuntimeOptions again = nk::RuntimeOptions::forTests();
    // Sharing the documents folder is what carries the count over. The options are moved into the
    // new runtime below and are not to be used after that.
    again.documentsDir = runtime.directory(nk::Directory::Documents);
    nk::Runtime next(std::move(again));
    // While the second runtime is alive the accessor answers with its mediation, which has read 4
    // from the file but has no screens or networks.
    EXPECT_EQ(NKInterstitial::mediation().showCount(), 4);
    EXPECT_FALSE(NKInterstitial::mediation().showInterstitial("HomeScreen")) << "no document in this launch";
    // The refused call was still counted and written at once.
    EXPECT_EQ(NKTableToFile::read(NKInterstitial::kInterstitialInfoFile)["showCount"].asNumber(), 5);
}

TEST_F(Interstitials, ADamagedCounterFileIsKeptAsideAndTheCountStartsAtZero) {
    // The stream is a temporary, so the file is closed and flushed at the end of this statement.
    // It has to be in place before the first use of the mediation, which is when the count is
    // read.
    std::ofstream(runtime.pathForFile(NKInterstitial::kInterstitialInfoFile, nk::Directory::Documents)) << "{\"showCount\": ";
    EXPECT_EQ(m().showCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(
        runtime.pathForFile(std::string(NKInterstitial::kInterstitialInfoFile) + "-damaged-1", nk::Directory::Documents)));
    // The request is refused for lack of screens, yet it counts from zero and writes a fresh file
    // in place of the damaged one.
    m().showInterstitial("HomeScreen");
    EXPECT_EQ(NKTableToFile::read(NKInterstitial::kInterstitialInfoFile)["showCount"].asNumber(), 1);
}

TEST_F(Interstitials, ACountOfAnotherKindStartsAtZeroWithAWarning) {
    (void)NKTableToFile::write(json(R"({"showCount": "many"})"), NKInterstitial::kInterstitialInfoFile);
    // The file is valid JSON, so it is not set aside as damaged; just the one field is rejected
    // and the count falls back to zero.
    EXPECT_EQ(m().showCount(), 0);
    EXPECT_EQ(printed("WARNING : NKInterstitial : load - NKInterstitialInfo.json: field \"showCount\" is not a whole "
                      "number from 0; the count starts at 0"),
              1u);
}

// The mark is set by the display and goes in one of two ways: by the network's close callback or
// by a time-out. Until then requests are refused and the queue starts no load, though the count
// goes on.
TEST_F(Interstitials, RequestsWhileAnAdIsMarkedOnScreenAnswerFalseUntilTheMarkClears) {
    auto chartboost = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}})"));
    runFor(10);
    ASSERT_EQ(m().cachedCount("HomeScreen"), 1u) << "the initial load";
    EXPECT_TRUE(m().showInterstitial("HomeScreen"));
    runFor(10);
    EXPECT_FALSE(m().showInterstitial("HomeScreen"));
    EXPECT_EQ(printed("NKAds :: WARNING :: Interstitial currently on screen, ignoring call"), 1u);
    EXPECT_EQ(chartboost->prepares, 1) << "no load while the ad is on screen";
    // The 10 ms run after the display come on top, so the limit is surely passed.
    runFor(NKInterstitial::kTimeToAutocancelInterstitialOnScreen);
    EXPECT_FALSE(m().isOnScreen()) << "the mark clears after 15000 ms without a close";
    EXPECT_EQ(m().showCount(), 2) << "every request counts";

    // A close clears it at once and lets the queue go on.
    EXPECT_TRUE(m().showInterstitial("HomeScreen"));
    runFor(10);
    EXPECT_TRUE(m().isOnScreen());
    // Plays the network's part through the callback it was given at its init.
    chartboost->callbacks.interstitialClose();
    EXPECT_FALSE(m().isOnScreen());
    runFor(10);
    EXPECT_EQ(m().cachedCount("HomeScreen"), 1u) << "reloaded after the close";
}

// The cut-off of 120 s counts from the last accepted request, whether or not an ad came of it.
// Before the first request there is no limit, so the one at 100 s passes.
TEST_F(Interstitials, TheCutOffBlocksLaterRequestsAndMovesEvenWhenNothingShows) {
    auto chartboost = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    chartboost->answer = Answer::Never;
    m().setConfiguration(json(R"({"cutOffTimer": 120})"));
    m().addScreensInfo(json(R"({"HomeScreen": {}, "GameOverScreen": {}, "Free": {"ignoreCutOff": true}})"));
    // Subtracting the present time puts the first request at exactly 100 s, so the times in the
    // messages below are absolute.
    runtime.runFor(100000 - runtime.now());
    EXPECT_TRUE(m().showInterstitial("HomeScreen")) << "nothing ready: a deferred display";
    runtime.runFor(50000);
    EXPECT_FALSE(m().showInterstitial("GameOverScreen")) << "150 s: within the cut-off of the 100 s request";
    EXPECT_TRUE(m().showInterstitial("Free")) << "a screen that ignores the cut-off";
    runtime.runFor(100000);
    EXPECT_FALSE(m().showInterstitial("GameOverScreen")) << "250 s: the ignoring screen moved the time to 150 s";
    runtime.runFor(30000);
    // 130 s after the request at 150 s. The refused request at 250 s did not move the time, or
    // this one would be only 30 s away from it and fail.
    EXPECT_TRUE(m().showInterstitial("GameOverScreen")) << "280 s";
}

TEST_F(Interstitials, AnUnlistedTagUsesTheDefaultScreen) {
    auto chartboost = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    chartboost->answer = Answer::Later;
    chartboost->delayMs = 1000;
    m().addScreensInfo(json(R"({"HomeScreen": {}})"));
    runFor(100);
    EXPECT_EQ(chartboost->prepares, 0) << "no initial load of the default screen";
    EXPECT_TRUE(m().showInterstitial("ShopScreen")) << "an empty new cache: a load is queued";
    // The tag is replaced before queueing, so the load is filed under the default screen and the
    // requested name does not appear in the queue.
    EXPECT_EQ(m().cacheQueue().front(), "defaultScreen");
    runFor(1100);
    ASSERT_EQ(chartboost->preparedScreens, std::vector<std::string>{"defaultScreen"});
    // The draw may go either way, but the one ad ends up in the cache or on screen, so the sum is
    // 1 in both cases.
    EXPECT_EQ(m().cachedCount("defaultScreen") + chartboost->displays, 1u) << "cached, or shown by the 0.3 draw";
}

TEST_F(Interstitials, TheDefaultScreenShowsAReadyAdThreeTimesInTen) {
    auto chartboost = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    // An empty table is enough to configure the mediation, and every tag then falls back to the
    // default screen.
    m().addScreensInfo(json("{}"));
    int shown = 0;
    const int requests = 2000;
    for (int i = 0; i < requests; ++i) {
        m().showInterstitial("AnyScreen");
        // Lets a load or display finish before the mark is read. An ad that loses the draw stays
        // cached for the next request.
        runFor(5);
        if (m().isOnScreen()) {
            ++shown;
            // Without the close the next request would be refused by the mark. The pause after it
            // gives the queue time to reload.
            chartboost->callbacks.interstitialClose();
            runFor(5);
        }
    }
    // Over 2000 draws at 0.3 the share scatters by about 0.01, so the margin allows for roughly
    // four times that.
    EXPECT_NEAR(shown / double(requests), 0.3, 0.04);
}

// Probability 0 makes a load end in false before a network is asked. The request itself was
// accepted all the same, so it raises the count and restarts the 60 s cut-off for other screens.
TEST_F(Interstitials, AScreenOfProbabilityZeroIsNeverLoadedYetItsRequestsCount) {
    auto chartboost = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    m().setConfiguration(json(R"({"cutOffTimer": 60})"));
    m().addScreensInfo(json(R"({"Never": {"prob": 0, "initialLoadPriority": 0}, "Other": {}})"));
    runFor(100);
    EXPECT_TRUE(m().showInterstitial("Never")) << "queued, with a load that reports false";
    runFor(100);
    EXPECT_EQ(chartboost->prepares, 0);
    EXPECT_EQ(m().showCount(), 1);
    EXPECT_FALSE(m().showInterstitial("Other")) << "the request moved the cut-off time";
    EXPECT_EQ(m().queueState(), QueueState::Idle);
}

// A network needs a positive weight or a positive priority to enter the order for a screen. With
// both at 0 it stays registered but is left out of that list.
TEST_F(Interstitials, ANetworkOfWeightAndPriorityZeroIsListedButNeverTried) {
    auto chartboost = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 0, "interstitialBackfillPriority": 0)");
    auto mopub = network("mopub", "NKNatives.NKMoPub", R"("interstitialWeight": 1, "interstitialBackfillPriority": 2)");
    mopub->answer = Answer::Fail;
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}})"));
    // Longer than the time limit of a load, so a second attempt after the failure would have shown
    // up in the count.
    runFor(20000);
    EXPECT_EQ(chartboost->prepares, 0);
    EXPECT_EQ(mopub->prepares, 1);
    EXPECT_EQ(*m().orderedNetworks("HomeScreen"), std::vector<std::string>{"mopub"});
}

// The load asks a first, as the one with weight, and turns to b after 5000 ms of silence without
// giving up on a. The first success ends the load and runs the deferred display; a later one just
// adds to the cache.
TEST_F(Interstitials, ASilentNetworkIsOvertakenAndItsLateSuccessOnlyFillsTheCaches) {
    auto a = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1, "interstitialBackfillPriority": 1)");
    auto b = network("mopub", "NKNatives.NKMoPub", R"("interstitialWeight": 0, "interstitialBackfillPriority": 2)");
    a->answer = Answer::Later;
    a->delayMs = 9000;
    b->answer = Answer::Later;
    b->delayMs = 2000;
    bool shown = false;
    m().addScreensInfo(json(R"({"HomeScreen": {}})"));
    EXPECT_TRUE(m().showInterstitial("HomeScreen"));
    // The steps stop at 4990, 5010, 7010 and 9010 ms, each 10 ms to one side of the moment being
    // checked.
    runFor(4990);
    EXPECT_EQ(b->prepares, 0);
    runFor(20);
    EXPECT_EQ(b->prepares, 1) << "B starts at 5000 ms";
    runFor(2000);
    shown = a->displays + b->displays > 0;
    EXPECT_TRUE(shown) << "B's success at 7000 ms reports true and the deferred display runs";
    EXPECT_EQ(b->displays, 1);
    runFor(2000);
    EXPECT_EQ(m().cachedCount("HomeScreen"), 1u) << "A's late success at 9000 ms adds an object";
    EXPECT_EQ(a->displays, 0);
}

TEST_F(Interstitials, ALoadWhoseNetworksNeverAnswerEndsAfterTheTimeLimit) {
    auto a = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    a->answer = Answer::Never;
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}})"));
    // Checked 10 ms before the limit and again 10 ms after it.
    runFor(NKInterstitial::kPrepareTimeLimit - 10);
    EXPECT_EQ(m().queueState(), QueueState::Loading);
    runFor(20);
    EXPECT_EQ(m().queueState(), QueueState::Idle) << "abandoned at 15000 ms";
    // Unlike a late success after a load that ended well, one that follows an abandoned load is
    // not cached.
    a->lastPrepare(true, std::make_shared<NKAdNetwork::InterstitialObject>());
    EXPECT_EQ(m().cachedCount("HomeScreen"), 0u) << "an answer after the abort is ignored";
}

// The queue must not move on from inside a network's answer. The answer merely sets the waiting
// state, and a timer in the next frame takes the following screen, so the two frames below show
// the states one by one.
TEST_F(Interstitials, AnswersAtOnceOrTwiceNeverResumeTheQueueFromItsOwnStep) {
    auto a = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    a->answer = Answer::Twice;
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}, "GameOverScreen": {"initialLoadPriority": 1}})"));
    EXPECT_EQ(m().queueState(), QueueState::Loading);
    runtime.frame(1);  // the 0 ms prepare: the double answers within it
    EXPECT_EQ(m().queueState(), QueueState::WaitingResume);
    EXPECT_EQ(m().cacheQueue().front(), "HomeScreen");
    EXPECT_EQ(m().cachedCount("HomeScreen"), 1u) << "a second answer adds nothing";
    // The resume timer fires in this frame: the finished screen leaves the front and the one with
    // load priority 1 follows.
    runtime.frame(1);
    EXPECT_EQ(m().cacheQueue().front(), "GameOverScreen");
    runFor(10);
    EXPECT_TRUE(m().cacheQueue().empty());
    EXPECT_EQ(a->preparedScreens, (std::vector<std::string>{"HomeScreen", "GameOverScreen"}));
}

TEST_F(Interstitials, AnAdOfAnotherScreenIsIgnoredAndTheTimersRunOn) {
    auto a = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    a->answer = Answer::Never;
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}})"));
    runFor(10);
    auto other = std::make_shared<NKAdNetwork::InterstitialObject>();
    other->screen = "GameOverScreen";
    // An ad marked for another screen is neither cached nor taken as the end of the load, so the
    // right ad can still arrive through the same callback.
    a->lastPrepare(true, other);
    EXPECT_EQ(m().queueState(), QueueState::Loading);
    auto mine = std::make_shared<NKAdNetwork::InterstitialObject>();
    mine->screen = "HomeScreen";
    a->lastPrepare(true, mine);
    EXPECT_EQ(m().cachedCount("HomeScreen"), 1u);
}

TEST_F(Interstitials, AWithdrawnDeferredDisplayCachesTheAdButDoesNotShowIt) {
    auto a = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    a->answer = Answer::Later;
    a->delayMs = 1000;
    m().addScreensInfo(json(R"({"HomeScreen": {}})"));
    EXPECT_TRUE(m().showInterstitial("HomeScreen"));
    // Withdraws the display and leaves the load running, so the ad fetched for it is kept for a
    // later request.
    m().ignorePendingInterstitial();
    runFor(1100);
    EXPECT_EQ(printed("NKAds :: WARNING :: Display aborted due to ignore pending"), 1u);
    EXPECT_EQ(a->displays, 0);
    EXPECT_EQ(m().cachedCount("HomeScreen"), 1u);
}

// Screens are missing in both calls. The second one nevertheless reports the running video, so
// that check comes before the one for a known screen.
TEST_F(Interstitials, TheRequestsRefusalsCarryTheirTexts) {
    EXPECT_FALSE(m().showInterstitial("HomeScreen"));
    EXPECT_EQ(printed("NKAds :: WARNING :: Unknown screen, NKInterstitial not configurated"), 1u);
    install("NKNatives.NKVungle");
    NKIncentivizedInterstitial::mediation().addNetwork(
        json(R"({"name": "vungle", "enabled": true, "incentivizedInterstitialWeight": 1})"));
    NKIncentivizedInterstitial::mediation().showIncentivizedInterstitial([](bool) {}, true);
    EXPECT_FALSE(m().showInterstitial("HomeScreen"));
    EXPECT_EQ(printed("NKAds :: WARNING :: Incentivized interstitial currently on screen, ignoring call"), 1u);
}

TEST_F(Interstitials, AScreenWithoutLoadedNetworksWarnsAndReportsFalse) {
    // The screen names a network that was not added, so its order is empty. The load must end at
    // once with a warning, or it would hold up the queue.
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0, "networks": ["mopub"]}})"));
    runFor(10);
    EXPECT_EQ(printed("NKAds :: WARNING :: No networks configured for HomeScreen"), 1u);
    EXPECT_EQ(m().queueState(), QueueState::Idle);
}

TEST_F(Interstitials, AWrapperFailingItsInitIsLeftOutWithTheWarning) {
    // A refused init and a missing module end in the same warning, and the network is not
    // registered in either case.
    auto a = install("NKNatives.NKChartboost");
    a->refuseInit = true;
    m().addNetwork(json(R"({"name": "chartboost", "enabled": true})"));
    m().addNetwork(json(R"({"name": "mopub", "enabled": true})"));  // no wrapper module at all
    m().addNetwork(json(R"({"name": "nosuch", "enabled": true})"));  // not in the table: silent
    m().addNetwork(json(R"({"name": "vungle"})"));                    // not enabled: silent
    EXPECT_EQ(printed("NKAds :: Warning :: Network 'chartboost': Couldn't load module or failed to initialize."), 1u);
    EXPECT_EQ(printed("NKAds :: Warning :: Network 'mopub': Couldn't load module or failed to initialize."), 1u);
    EXPECT_FALSE(m().hasNetwork("chartboost"));
    EXPECT_FALSE(m().hasNetwork("nosuch"));
    EXPECT_FALSE(m().hasNetwork("vungle"));
}

// A dash and a number after a known key make a separate instance on the same wrapper, so "adx-1"
// and "adx-2" each run an init on the one double. A suffix that is not a number gives no match.
TEST_F(Interstitials, NumberedInstancesResolveToTheirBaseWrapper) {
    auto adx = install("NKNatives.NKAdX");
    m().addNetwork(json(R"({"name": "adx-1", "enabled": true})"));
    m().addNetwork(json(R"({"name": "adx-2", "enabled": true})"));
    m().addNetwork(json(R"({"name": "adx-x", "enabled": true})"));
    EXPECT_TRUE(m().hasNetwork("adx-1"));
    EXPECT_TRUE(m().hasNetwork("adx-2"));
    EXPECT_FALSE(m().hasNetwork("adx-x"));
    EXPECT_EQ(adx->inits, 2);
}

TEST_F(Interstitials, TheDrawnNetworkLeadsByWeightOverTenThousandLoads) {
    network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1, "interstitialBackfillPriority": 2)");
    network("mopub", "NKNatives.NKMoPub", R"("interstitialWeight": 3, "interstitialBackfillPriority": 1)");
    network("vungle", "NKNatives.NKVungle", R"("interstitialWeight": 0, "interstitialBackfillPriority": 3)");
    // The screen raises the first weight from 0 to 4, which makes the sum 4 + 3 + 1 = 8 and the
    // shares 0.5, 0.375 and 0.125. Entries given as bare names keep the network's own values.
    m().addScreensInfo(json(R"({"HomeScreen": {"networks": [{"name": "vungle", "interstitialWeight": 4}, "mopub", "chartboost"]}})"));
    std::map<std::string, int> first;
    const int loads = 10000;
    for (int i = 0; i < loads; ++i) {
        auto list = m().generateOrderedNetworkListForScreen("HomeScreen");
        ASSERT_EQ(list.size(), 3u);
        ++first[list.front()];
        // Behind the drawn one, by backfill priority.
        std::vector<std::string> rest(list.begin() + 1, list.end());
        std::vector<std::string> sorted = rest;
        std::sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
            // Repeats the backfill priorities set above. If the network ranked 1 is drawn, for
            // example, the others must follow as 2, 3.
            auto rank = [](const std::string& k) { return k == "mopub" ? 1 : k == "chartboost" ? 2 : 3; };
            return rank(x) < rank(y);
        });
        EXPECT_EQ(rest, sorted);
    }
    EXPECT_NEAR(first["vungle"] / double(loads), 0.5, 0.02) << "the per-screen weight 4 of 8";
    EXPECT_NEAR(first["mopub"] / double(loads), 0.375, 0.02);
    EXPECT_NEAR(first["chartboost"] / double(loads), 0.125, 0.02);
}

// An override is read for its own screen and not written back to the network. The home list is
// generated first in each pass, so a leaked weight of 5 would show up in the second list.
TEST_F(Interstitials, PerScreenOverridesStayWithTheirScreen) {
    network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    network("mopub", "NKNatives.NKMoPub", R"("interstitialWeight": 0, "interstitialBackfillPriority": 0)");
    m().addScreensInfo(json(R"({"HomeScreen": {"networks": [{"name": "mopub", "interstitialWeight": 5}, "chartboost"]},
                                 "GameOverScreen": {}})"));
    for (int i = 0; i < 20; ++i) {
        auto home = m().generateOrderedNetworkListForScreen("HomeScreen");
        auto over = m().generateOrderedNetworkListForScreen("GameOverScreen");
        EXPECT_EQ(over, std::vector<std::string>{"chartboost"}) << "mopub's own weight and priority are 0 here";
        EXPECT_TRUE(home.front() == "mopub" || home.front() == "chartboost");
    }
}

// A long absence makes the mediation ask each network whether its cached ads still hold, drop
// those denied and queue loads for the screens left empty.
TEST_F(Interstitials, AfterNineHoursAwayDeniedAdsDropAndEmptyScreensReload) {
    auto a = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}})"));
    runFor(10);
    ASSERT_EQ(m().cachedCount("HomeScreen"), 1u);
    a->validates = false;
    // Keeps the reload from succeeding, so the cache stays empty and the second prepare can be
    // counted by itself.
    a->answer = Answer::Never;
    auto& events = runtime.service<nk::SystemEvents>();
    events.dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    // The time away is measured on the wall clock, in seconds: 9 * 3600 = 32400. The virtual clock
    // does not move, so no timer can account for the result.
    runtime.setWallTime(runtime.wallTime() + 9 * 3600);
    events.dispatch({nk::SystemEventType::ApplicationResume, {}});
    // The ad is gone as soon as the resume event returns, while the reload waits for a timer.
    EXPECT_EQ(m().cachedCount("HomeScreen"), 0u);
    runFor(10);
    EXPECT_EQ(a->prepares, 2) << "the empty screen reloads";
}

TEST_F(Interstitials, AnAdLeftOnScreenOverALongSuspensionCountsAsClosed) {
    auto a = network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    m().addScreensInfo(json(R"({"HomeScreen": {"initialLoadPriority": 0}})"));
    runFor(10);
    ASSERT_TRUE(m().showInterstitial("HomeScreen"));
    auto& events = runtime.service<nk::SystemEvents>();
    events.dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    // Again just the wall clock moves. The 15000 ms timer that clears the mark has not run, so it
    // is the resume after 31 s that counts the ad as closed.
    runtime.setWallTime(runtime.wallTime() + 31);
    events.dispatch({nk::SystemEventType::ApplicationResume, {}});
    EXPECT_FALSE(m().isOnScreen());
}

// The network added before the switch shows that debug mode holds for later calls too. The dummy
// appears in the order of a screen that lists another network alone.
TEST_F(Interstitials, DebugModeKeepsOnlyTheDummyNetwork) {
    network("chartboost", "NKNatives.NKChartboost", R"("interstitialWeight": 1)");
    m().setDebugMode(true);
    m().addNetwork(json(R"({"name": "mopub", "enabled": true})"));
    EXPECT_TRUE(m().hasNetwork("dummyInterstitial"));
    EXPECT_FALSE(m().hasNetwork("mopub"));
    m().addScreensInfo(json(R"({"HomeScreen": {"networks": ["chartboost"]}})"));
    auto list = m().generateOrderedNetworkListForScreen("HomeScreen");
    EXPECT_NE(std::find(list.begin(), list.end(), "dummyInterstitial"), list.end());
}

}  // namespace
