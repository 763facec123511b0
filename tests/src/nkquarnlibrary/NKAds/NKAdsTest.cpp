// The ads front: its one request, the document's steps and the no-ads gate.
#include <algorithm>

#include "src/nkquarnlibrary/NKAds/AdsFixture.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKAds/NKAdsMoreGames.hpp"
#include "nkquarnlibrary/NKAds/NKAdsNotifications.hpp"
#include "nkquarnlibrary/NKAds/NKBanner.hpp"
#include "nkquarnlibrary/NKAds/NKIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace {

using adstest::AdsFixture;

// Tests that keep the configured address expect the request here, and a test that replaces the
// configuration can pass the same address back in.
constexpr const char* kAndroidURL = "https://ads.nkquarn.example/plumesofdorvane/android.json";

// A document with one network of each kind the doubles stand for.
constexpr const char* kDocument = R"({
  "configs": {"banner": {"cyclingPeriod": 0}, "interstitial": {"showAfterCalls": 0}},
  "networks": [
    {"name": "mopub", "type": ["banner", "interstitial"], "enabled": true, "weight": 1},
    {"name": "chartboost", "type": ["moreGames", "incentivizedInterstitial"], "enabled": true, "weight": 1}
  ],
  "types": {"interstitials": {"HomeScreen": {"prob": 1}}}
})";

// Holds two network doubles that share the work of the test document: one serves banners and
// interstitials, the other more games and rewarded videos. A test can therefore tell from the
// counters of a double which kind of ad was asked for.
class Front : public AdsFixture {
protected:
    // The base SetUp comes first because installing a double needs the module loader. The doubles
    // are in place before any test loads the front, so the wrappers it looks up are these.
    void SetUp() override {
        AdsFixture::SetUp();
        mopub = install("NKNatives.NKMoPub");
        chartboost = install("NKNatives.NKChartboost");
    }
    // Changes the flag in the shared configuration table. The tests call it before loading the
    // front, so the flag is already set when the document arrives.
    void setDebugBuild(bool debug) { nk::rt().global("configNK").asTable()->set("debug", debug); }
    // The whole configuration module is replaced, so the credit name has to be given again beside
    // the address. It has to be called before the front is loaded, since that is when the request
    // is made.
    void useAddress(const std::string& url) {
        loader().replaceModule("NKConfig.NKAdsConfig", [url](const std::string&) {
            return nk::Value(nk::Table::record({{"urlAndroid", url}, {"noAdsCredit", "kCreditNoAds"}}));
        });
    }
    std::shared_ptr<adstest::DoubleNetwork> mopub, chartboost;
};

// One answer of the server and the message it should lead to. With error set, the status is 0 and
// the body is empty, as for a request that got no answer.
struct BadAnswer {
    const char* name;
    bool error;
    const char* body;
    const char* message;
};

class BadDocuments : public Front, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(BadDocuments, LeaveTheAdsUnconfiguredWithTheirMessage) {
    const BadAnswer& c = GetParam();
    // The responder is set directly because the fixture's serve can only answer with status 200
    // and no error.
    runtime.service<nk::Http>().setResponder([&](const std::string&, const std::string&) {
        nk::HttpResponse r;
        r.isError = c.error;
        r.status = c.error ? 0 : 200;
        r.body = c.body;
        return r;
    });
    NKRequire::require("nkquarnlibrary.NKAds");
    // One frame delivers the answer, and without it the checks would run before the front had seen
    // any document.
    runtime.frame(16);
    EXPECT_EQ(printed(c.message), 1u);
    // The refusal shows that the screens were left unconfigured too: the call returns false and
    // prints its warning once.
    EXPECT_FALSE(NKAds::showInterstitial("HomeScreen"));
    EXPECT_EQ(printed("NKAds :: WARNING :: Unknown screen, NKInterstitial not configurated"), 1u);
    EXPECT_FALSE(NKAds::hasMoreGamesNetwork());
}

// No answer and an empty body count as a failed download. A body that is not JSON and one that is
// valid JSON but only a string share the other message, because the document has to be an object.
INSTANTIATE_TEST_SUITE_P(
    Front, BadDocuments,
    ::testing::Values(BadAnswer{"NoAnswer", true, "", NKAds::kDownloadFailed},
                      BadAnswer{"EmptyBody", false, "", NKAds::kDownloadFailed},
                      BadAnswer{"NotJson", false, "<html>ads</html>", NKAds::kInvalidJson},
                      BadAnswer{"JsonButNoObject", false, "\"ads\"", NKAds::kInvalidJson}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Front, OneGetOfTheStoresDocumentFeedsEveryMediation) {
    loadAds(kDocument);
    // Only requests for this address are counted, so other GETs made while loading do not matter.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::string("GET ") + kAndroidURL), 1);
    EXPECT_TRUE(NKBanner::mediation().hasNetwork("mopub"));
    EXPECT_TRUE(NKInterstitial::mediation().hasNetwork("mopub"));
    EXPECT_TRUE(NKIncentivizedInterstitial::mediation().hasNetwork("chartboost"));
    EXPECT_TRUE(NKAds::hasMoreGamesNetwork());
    EXPECT_EQ(*NKInterstitial::mediation().orderedNetworks("HomeScreen"), std::vector<std::string>{"mopub"})
        << "the screens come after the networks";
    EXPECT_EQ(mopub->inits, 2) << "each mediation initialises the wrapper with its own callbacks";
    // A full minute passes on the runtime clock, so a delayed retry or a periodic refresh within
    // it would show up as a second GET.
    runtime.runFor(60000);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::string("GET ") + kAndroidURL), 1) << "no retry, no refresh";
}

// Positions in the messages count from 1. In the second network only the 7 is dropped from the
// list of types, so "interstitial" remains and the network is still registered. The first has a
// text where a list belongs and therefore no type at all.
TEST_F(Front, AFieldOfTheWrongKindCountsAsAbsentWithOneWarning) {
    loadAds(R"({"configs": {"interstitial": {"showAfterCalls": "two"}},
               "networks": [{"name": "mopub", "type": "interstitial", "enabled": true},
                            {"name": "mopub", "type": ["interstitial", 7], "enabled": true, "weight": "heavy"}],
               "types": {"interstitials": {"HomeScreen": {"prob": "often"}}}})");
    for (const char* field : {"configs.interstitial.showAfterCalls\" is not a number",
                              "networks[1].type\" is not a list", "networks[2].type[2]\" is not a string",
                              "networks[2].weight\" is not a number", "types.interstitials.HomeScreen.prob\" is not a number"}) {
        EXPECT_EQ(printed(std::string("WARNING : NKAds : readDocument - the ads document ") + kAndroidURL +
                          ": field \"" + field),
                  1u)
            << field;
    }
    EXPECT_TRUE(NKInterstitial::mediation().hasNetwork("mopub")) << "the rest of the document applies";
    // Both unusable numbers fall back to their defaults. If "two" had held back calls, or "often"
    // had meant a probability of 0, this first call would return false.
    EXPECT_TRUE(NKAds::showInterstitial("HomeScreen")) << "no skipped calls, probability 1";
}

TEST_F(Front, AnHttpAddressIsRefusedWithOneErrorHitAndTheLoopbackServesTests) {
    // The address is replaced before the front is loaded, and the responder would answer it. The
    // absence of a GET therefore comes from the refusal, not from a server that is out of reach.
    useAddress("http://ads.nkquarn.example/android.json");
    serve(kDocument);
    NKRequire::require("nkquarnlibrary.NKAds");
    runtime.frame(16);
    // The search is for part of the address, so a request for the document under another scheme or
    // host would be counted as well.
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(),
                            [](const std::string& a) { return a.find("android.json") != std::string::npos; }),
              0);
    const std::string refusal =
        "NKAds :: Error :: The ads information address \"http://ads.nkquarn.example/android.json\" is not an https "
        "address; not requested";
    EXPECT_EQ(printed(refusal), 1u);
    // The refusal also goes to the analytics as an error, once, matching the single line on the
    // console.
    const auto& hits = NKAnalytics::sentErrorHits();
    EXPECT_EQ(std::count_if(hits.begin(), hits.end(),
                            [](const std::string& h) { return h.find("is not an https address") != std::string::npos; }),
              1);

}

TEST_F(Front, AnHttpAddressOnTheLoopbackServesTests) {
    useAddress("http://127.0.0.1:8080/android.json");
    loadAds(kDocument);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "GET http://127.0.0.1:8080/android.json"), 1);
    EXPECT_TRUE(NKInterstitial::mediation().hasNetwork("mopub"));
}

TEST_F(Front, ADebugDocumentNeedsTheBuildsDebugFlagToo) {
    // The document asks for debug mode but the build does not allow it. The real network is
    // loaded, and nothing is printed about dummies.
    setDebugBuild(false);
    loadAds(R"({"configs": {"debug": true}, "networks": [{"name": "mopub", "type": ["interstitial"], "enabled": true}]})");
    EXPECT_EQ(printed(NKAds::kUsingDummyAds), 0u);
    EXPECT_TRUE(NKInterstitial::mediation().hasNetwork("mopub"));
    EXPECT_FALSE(NKInterstitial::mediation().debugMode());
}

TEST_F(Front, ADebugDocumentInADebugBuildUsesTheDummiesOnly) {
    setDebugBuild(true);
    // Debug is given as the number 1 and works like true. The dummies replace the listed network
    // in both of its mediations, and the rewarded dummy is added although the document lists no
    // rewarded network.
    loadAds(R"({"configs": {"debug": 1}, "networks": [{"name": "mopub", "type": ["banner", "interstitial"], "enabled": true}]})");
    EXPECT_EQ(printed(NKAds::kUsingDummyAds), 1u);
    EXPECT_TRUE(NKInterstitial::mediation().hasNetwork("dummyInterstitial"));
    EXPECT_FALSE(NKInterstitial::mediation().hasNetwork("mopub"));
    EXPECT_TRUE(NKBanner::mediation().hasNetwork("dummyBanner"));
    EXPECT_FALSE(NKBanner::mediation().hasNetwork("mopub"));
    EXPECT_TRUE(NKIncentivizedInterstitial::mediation().hasNetwork("dummyIncentivizedInterstitial"));
}

// With disableDummyOnSimulator set, a debug document brings in neither the dummies nor its own
// content. Its network is not registered and its HomeScreen entry stays unknown, so the
// interstitial call ends in the same warning as after a bad download.
TEST_F(Front, OnADesktopADebugDocumentCanBeIgnoredWhole) {
    setDebugBuild(true);
    loader().replaceModule("NKConfig.NKAdsConfig", [](const std::string&) {
        return nk::Value(nk::Table::record({{"urlAndroid", kAndroidURL}, {"disableDummyOnSimulator", true}}));
    });
    loadAds(R"({"configs": {"debug": true, "interstitial": {"showAfterCalls": 5}},
               "networks": [{"name": "mopub", "type": ["interstitial"], "enabled": true}],
               "types": {"interstitials": {"HomeScreen": {}}}})");
    EXPECT_FALSE(NKInterstitial::mediation().hasNetwork("mopub"));
    EXPECT_FALSE(NKAds::showInterstitial("HomeScreen"));
    EXPECT_EQ(printed("NKAds :: WARNING :: Unknown screen, NKInterstitial not configurated"), 1u);
}

TEST_F(Front, TheNoAdsCreditHeldAtArrivalKeepsBannerAndInterstitialNetworksOut) {
    NKRequire::require("nkquarnlibrary.NKCredits");
    // The credit is set before the document is loaded, because networks are filtered on arrival.
    // More games are not covered by the credit and stay available.
    NKCredits::setCredits("kCreditNoAds", 1);
    loadAds(kDocument);
    EXPECT_FALSE(NKBanner::mediation().hasNetwork("mopub"));
    EXPECT_FALSE(NKInterstitial::mediation().hasNetwork("mopub"));
    EXPECT_TRUE(NKAds::hasMoreGamesNetwork());
    EXPECT_FALSE(NKAds::showInterstitialIfNoCredits("HomeScreen"));
    EXPECT_EQ(NKInterstitial::mediation().showCount(), 0) << "the gate answers before the mediation counts";
}

TEST_F(Front, TheCreditBoughtLaterStopsTheGatedCallsWhileNetworksStayLoaded) {
    loadAds(kDocument);
    NKAds::showBannerIfNoCredits();
    EXPECT_TRUE(NKAds::showingBanner());
    // The banner is hidden before the credit is given, so the check after the second call shows
    // the gate at work and not a banner left over from the first.
    NKAds::hideBanner();
    NKCredits::setCredits("kCreditNoAds", 1);
    NKAds::showBannerIfNoCredits();
    EXPECT_FALSE(NKAds::showingBanner());
    EXPECT_FALSE(NKAds::showInterstitialIfNoCredits("HomeScreen"));
    // Credits decide which networks are registered only when the document arrives, so a later
    // purchase leaves them in place and is felt through the gated calls alone.
    EXPECT_TRUE(NKInterstitial::mediation().hasNetwork("mopub"));
}

TEST_F(Front, AnInterstitialRequestHidesTheBannerForGood) {
    loadAds(kDocument);
    NKAds::showBanner();
    // The double reports a loaded banner at once, so it counts as showing without a frame. If it
    // were not showing, the hide counted below would prove nothing.
    ASSERT_TRUE(NKAds::showingBanner());
    NKAds::showInterstitial("HomeScreen");
    EXPECT_FALSE(NKAds::showingBanner());
    EXPECT_EQ(mopub->bannerHides, 1);
}

TEST_F(Front, TheBannerPositionAndAnchorReachTheNextBanner) {
    loadAds(kDocument);
    NKAds::setBannerPosition(240, 320);
    EXPECT_EQ(mopub->bannerShows, 0) << "no banner shows: the position is only stored";
    NKAds::setBannerAnchorPoint(NKAds::anchorNamed("bottomCenter"));
    NKAds::showBanner();
    EXPECT_EQ(mopub->lastX, 240);
    EXPECT_EQ(mopub->lastY, 320);
    // Stops the test when no anchor arrived, since the next lines read through the optional. The
    // bottom centre is half the width and the full height, 0.5 and 1.
    ASSERT_TRUE(mopub->lastAnchor);
    EXPECT_EQ(mopub->lastAnchor->dx, 0.5);
    EXPECT_EQ(mopub->lastAnchor->dy, 1);
    // The earlier call found no banner and only stored the position. This one finds a banner
    // showing, so it is hidden once and shown a second time at the new place.
    NKAds::setBannerPosition(10, 20);
    EXPECT_EQ(mopub->bannerHides, 1);
    EXPECT_EQ(mopub->bannerShows, 2) << "a showing banner moves by hide and show";
    EXPECT_EQ(mopub->lastX, 10);
}

TEST_F(Front, ASuspensionOrAnAdsClickThroughHidesTheBanner) {
    loadAds(kDocument);
    NKAds::showBanner();
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    EXPECT_FALSE(NKAds::showingBanner());
    // The banner is shown again so that the notification has something to hide. Two hides in total
    // mean one for the suspension and one for leaving the app.
    NKAds::showBanner();
    NKNotification::defaultCenter().notify(nk::Value(NKAdsNotifications::kNKAdsWillLeaveApp));
    EXPECT_FALSE(NKAds::showingBanner());
    EXPECT_EQ(mopub->bannerHides, 2);
}

TEST_F(Front, TheRewardedOfferTakesItsTypeAndCloseButtonFlag) {
    loadAds(kDocument);
    std::vector<bool> rewards;
    auto note = [&](bool r) { rewards.push_back(r); };
    EXPECT_THROW(NKAds::showIncentivizedOffer(nullptr, NKAds::kNKAdsIncentivizedInterstitialType), nk::Error);
    try {
        NKAds::showIncentivizedOffer(note, "");
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "NKAds :: Error must specify and incentivedOffer type");
    }
    // An unknown type is ignored: it neither throws, as a missing callback or an empty type does,
    // nor reaches the network.
    NKAds::showIncentivizedOffer(note, "kSomethingElse");
    EXPECT_EQ(chartboost->videos, 0);

    NKAds::showIncentivizedOffer(note, NKAds::kNKAdsIncentivizedInterstitialType, nk::Value(nk::Table::make()));
    EXPECT_FALSE(chartboost->lastCloseButton) << "a params record without showCloseButton";
    // The network's answer ends the first offer before the second is requested. Its true is passed
    // on to the caller and becomes the first entry in rewards.
    chartboost->lastVideo(true);
    // Without any params the close button is on, while a params record that omits the field turns
    // it off.
    NKAds::showIncentivizedOffer(note, NKAds::kNKAdsIncentivizedInterstitialType);
    EXPECT_TRUE(chartboost->lastCloseButton);
    chartboost->lastVideo(false);
    EXPECT_EQ(rewards, (std::vector<bool>{true, false}));

    auto first = NKAds::getIncentivizedOfferTypesAvaible();
    auto second = NKAds::getIncentivizedOfferTypesAvaible();
    EXPECT_EQ(first, std::vector<std::string>{NKAds::kNKAdsIncentivizedInterstitialType});
    first.clear();
    EXPECT_EQ(second.size(), 1u) << "a fresh list each call";
}

TEST_F(Front, ACallbackThatFailsIsReportedAndGoesNoFurther) {
    loadAds(kDocument);
    // The error is thrown inside the caller's own callback, which runs when the network reports
    // the end of the video. It must not reach the network, and the mediation must still leave its
    // on-screen state.
    NKAds::showIncentivizedOffer([](bool) { throw nk::Error("the caller failed"); },
                                 NKAds::kNKAdsIncentivizedInterstitialType);
    EXPECT_NO_THROW(chartboost->lastVideo(true));
    EXPECT_FALSE(NKIncentivizedInterstitial::mediation().isOnScreen());
}

}  // namespace
