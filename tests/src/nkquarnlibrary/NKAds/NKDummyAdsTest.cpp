// The debug ad networks, drawn on a real stage: what each shows, how its
// close button and its click-through behave; screenshots in
// $TMPDIR/plumes-screens (dummy-*.png).
#include <cmath>
#include <filesystem>

#include "src/nkquarnlibrary/NKAds/AdsFixture.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/native/UrlOpener.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKAds/NKDummyBanner.hpp"
#include "nkquarnlibrary/NKAds/NKDummyIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKDummyInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKAdsNotifications.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace {

using adstest::AdsFixture;

// Searches depth first and returns the first text that begins with the given prefix, testing an
// object before its children. The result is null when nothing matches, so callers assert on it
// before reading; no copy is made, so it should be read before the tree changes.
const std::string* textIn(const nk::DisplayObject& o, const std::string& starting) {
    if (auto* t = o.textString(); t && t->rfind(starting, 0) == 0) return t;
    if (o.isGroup()) {
        for (const auto& child : static_cast<const nk::Group&>(o).children()) {
            if (auto* t = textIn(*child, starting)) return t;
        }
    }
    return nullptr;
}

class Dummies : public AdsFixture {
protected:
    // The base set-up goes first because the later lines need its runtime. The config module must
    // be loaded before its global table is changed, and debug is switched on before a test builds
    // any ad.
    void SetUp() override {
        AdsFixture::SetUp();
        NKRequire::require("NKConfig");
        NKRequire::require("nkquarnlibrary.NKScreenDimensions");
        nk::rt().global("configNK").asTable()->set("debug", true);
    }
    // Press and release fall in separate frames and share the touch id 1, so that they count as
    // one tap. A call moves the clock by 32 ms, which the timing sums below have to include.
    void touchAt(double x, double y) {
        auto& touches = runtime.service<nk::TouchInput>();
        touches.touch(nk::TouchPhase::Began, x, y, 1);
        runtime.frame(16);
        touches.touch(nk::TouchPhase::Ended, x, y, 1);
        runtime.frame(16);
    }
    // A failed save is recorded without ending the test, so the checks after it still run.
    void screenshot(const std::string& name) {
        auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(runtime.service<nk::Renderer>().saveScreenshot(dir / name));
    }
    // Callers mask the result with 0xffffff to compare the low 24 bits alone.
    std::uint32_t pixel(double x, double y) { return runtime.service<nk::Renderer>().pixelAt(x, y); }
};

TEST_F(Dummies, TheInterstitialNamesItsScreenAlongTheDiagonalAndClosesByItsButton) {
    NKDummyInterstitial::DummyInterstitial network;
    int closes = 0;
    NKAdNetwork::Callbacks callbacks;
    callbacks.interstitialClose = [&] { ++closes; };
    network.init({}, callbacks);
    std::vector<NKAdNetwork::InterstitialPtr> ads;
    // Collects the ads in the order of their answers, so an index tells which load built which ad.
    auto keep = [&](bool ok, const NKAdNetwork::InterstitialPtr& ad) {
        EXPECT_TRUE(ok);
        ads.push_back(ad);
    };
    // Two loads for one screen run side by side: the second neither joins nor cancels the first.
    network.prepareInterstitial("HomeScreen", keep);
    network.prepareInterstitial("HomeScreen", keep);
    runFor(NKDummyInterstitial::minDelay - 1);
    EXPECT_TRUE(ads.empty()) << "no ad before 1500 ms";
    // Together with the step above this reaches maxDelay + 1, one millisecond past the longest
    // possible wait, so both loads have answered whatever delays they drew.
    runFor(NKDummyInterstitial::maxDelay - NKDummyInterstitial::minDelay + 2);
    ASSERT_EQ(ads.size(), 2u) << "two loads build two ads";
    EXPECT_EQ(network.getPreparedInterstitial("HomeScreen"), ads[1]) << "the one built last is stored";
    network.prepareInterstitial("HomeScreen", keep);
    EXPECT_EQ(ads.size(), 3u) << "a stored ad answers at once";

    // The stored ad is the one followed from here on.
    auto ad = std::dynamic_pointer_cast<NKDummyInterstitial::DummyAd>(ads[1]);
    ASSERT_TRUE(ad->screen);
    EXPECT_EQ(*ad->screen, "HomeScreen");
    const auto& s = NKScreenDimensions::screen();
    EXPECT_FALSE(ad->page()->onStage()) << "a cached ad takes no touch";
    // The spot where the close button would be if the page stood on the stage.
    touchAt(s.screenRight - 22, s.screenTop + 22);
    EXPECT_EQ(closes, 0);
    network.displayInterstitial(ad, "HomeScreen");
    // Drops the test's spare references. The lifetime check below needs the local pointer to be
    // the last one held here.
    ads.clear();
    EXPECT_FALSE(network.getPreparedInterstitial("HomeScreen")) << "shown ads leave the store";
    ASSERT_TRUE(ad->page()->onStage());
    const std::string* text = textIn(*ad->page(), "Dummy Interstitial Ad");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "Dummy Interstitial Ad\nHomeScreen");
    runtime.frame(16);
    screenshot("dummy-interstitial.png");
    // A point 5 units in from the lower left corner, clear of the text and the button.
    EXPECT_EQ(pixel(s.screenLeft + 5, s.screenBottom - 5) & 0xffffff, 0x9e9e9eu) << "the grey page";

    nk::DisplayObjectPtr button;
    // The button is found by its place, as the child lying more than 100 to the right of the
    // centre. Its centre is 22 from both edges and it is 44 wide, so it fits the corner exactly.
    for (const auto& child : ad->page()->children()) {
        if (child->x() > s.centerX + 100) button = child;
    }
    ASSERT_TRUE(button);
    EXPECT_NEAR(button->contentWidth(), 44, 0.5);
    EXPECT_DOUBLE_EQ(button->x(), s.screenRight - 22);
    EXPECT_DOUBLE_EQ(button->y(), s.screenTop + 22);
    std::weak_ptr<NKDummyInterstitial::DummyAd> gone = ad;
    // With the local pointer gone, the ad lives by its own reference alone. Closing must drop that
    // reference, or the ad would stay in memory; the expired check after the touch proves it.
    ad.reset();
    EXPECT_FALSE(gone.expired()) << "a shown ad keeps itself until it closes";
    touchAt(s.screenRight - 22, s.screenTop + 22);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(runtime.service<nk::UrlOpener>().opened().empty()) << "the close button is no click-through";
}

// A tap away from the button makes three things happen once each: the notice of leaving the app,
// the opening of the address and the close callback.
TEST_F(Dummies, ATouchOnTheInterstitialLeavesForTheMakersSiteAndCloses) {
    NKDummyInterstitial::DummyInterstitial network;
    int closes = 0, leaving = 0;
    NKAdNetwork::Callbacks callbacks;
    callbacks.interstitialClose = [&] { ++closes; };
    network.init({}, callbacks);
    nk::Scope scope;
    NKNotification::listen(scope, NKNotification::defaultCenterPtr(), NKAdsNotifications::kNKAdsWillLeaveApp,
                           [&](const nk::Values&) {
                               ++leaving;
                               return nk::Values{};
                           });
    NKAdNetwork::InterstitialPtr ad;
    network.prepareInterstitial("GameOverScreen", [&](bool, const NKAdNetwork::InterstitialPtr& a) { ad = a; });
    // One millisecond past the longest delay, so the ad pointer is filled before it is displayed.
    runFor(NKDummyInterstitial::maxDelay + 1);
    network.displayInterstitial(ad, "GameOverScreen");
    touchAt(100, 200);
    EXPECT_EQ(leaving, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(runtime.service<nk::UrlOpener>().opened(), std::vector<std::string>{"https://www.nkquarn.example"});
}

TEST_F(Dummies, TheVideoRewardsOnlyAfterItsCountdown) {
    NKDummyIncentivizedInterstitial::DummyVideo video;
    std::vector<int> rewards;
    auto note = [&](bool r) { rewards.push_back(r ? 1 : 0); };
    EXPECT_FALSE(video.hasOfferAvailable());
    // Without an offer the call just prints: the reward callback is not called, as the still empty
    // list further down confirms.
    video.showIncentivizedInterstitial(note, true);
    EXPECT_EQ(printed("Dummy Incentivized Interstitial: no offer available"), 1u);
    // The set-up makes the first offer available at once, with no download wait.
    video.additionalIncentivizedSetup({});
    const auto& s = NKScreenDimensions::screen();

    // Starting a video uses up the offer immediately and begins the wait for the next one.
    video.showIncentivizedInterstitial(note, true);
    EXPECT_FALSE(video.hasOfferAvailable());
    // After 2100 ms two whole seconds have been counted off and the page reads 3.
    runFor(2100);
    ASSERT_TRUE(video.page());
    EXPECT_DOUBLE_EQ(video.page()->x(), 0) << "slid in within 250 ms";
    ASSERT_TRUE(textIn(*video.page(), "3 seconds"));
    screenshot("dummy-video-countdown.png");
    auto& touches = runtime.service<nk::TouchInput>();
    // The touch is written out instead of using touchAt, because the checks must run between the
    // release and the next frame: the page goes on release, while the callback waits for a timer.
    touches.touch(nk::TouchPhase::Began, s.screenRight - 22, s.screenTop + 22, 1);
    runtime.frame(16);
    touches.touch(nk::TouchPhase::Ended, s.screenRight - 22, s.screenTop + 22, 1);
    EXPECT_FALSE(video.page()) << "released: the page goes";
    EXPECT_TRUE(rewards.empty()) << "the callback comes from a 0 ms timer";
    runtime.frame(16);
    EXPECT_EQ(rewards, std::vector<int>{0}) << "closed before the count ended";

    // The touch took 32 ms, so the time since the start is 2100 + 32 + 17800 = 19932 ms, just
    // short of the 20000 ms wait. The next 200 ms bring it to 20132.
    runFor(NKDummyIncentivizedInterstitial::downloadDelay - 2100 - 100);
    EXPECT_FALSE(video.hasOfferAvailable());
    runFor(200);
    EXPECT_TRUE(video.hasOfferAvailable()) << "20000 ms after the last started";

    // The false flag withholds the close button until the count has ended, whereas true allowed
    // the early close above.
    video.showIncentivizedInterstitial(note, false);
    runFor(1000);
    touchAt(s.screenRight - 22, s.screenTop + 22);
    EXPECT_TRUE(video.page()) << "no close button yet";
    // Brings the time since the start to 1000 + 32 + 4100 = 5132 ms, by which the count is over
    // and the closing text stands.
    runFor(4100);
    ASSERT_TRUE(textIn(*video.page(), "Thanks"));
    EXPECT_EQ(*textIn(*video.page(), "Thanks"), "Thanks for \"watching\".");
    screenshot("dummy-video-watched.png");
    touchAt(s.screenRight - 22, s.screenTop + 22);
    runtime.frame(16);
    // The first entry is the early close, the second the video watched to its end.
    EXPECT_EQ(rewards, (std::vector<int>{0, 1}));
}

TEST_F(Dummies, TheFrontsDummyBannerStandsAnchoredAndHidesOnItsClickThrough) {
    loadAds(R"({"configs": {"debug": true}})");
    ASSERT_EQ(printed(NKAds::kUsingDummyAds), 1u);
    const auto& s = NKScreenDimensions::screen();
    NKAds::setBannerAnchorPoint(NKAds::anchorNamed("bottomCenter"));
    // The anchor puts the middle of the banner's lower edge at this point. The page's own x and y
    // are its upper left corner, hence 160 to the left and 50 up for a banner of 320 by 50.
    NKAds::setBannerPosition(s.centerX, s.screenBottom);
    NKAds::showBanner();
    // Loading by the same module and key returns the instance the front is already using; a new
    // one would have no banner shown.
    auto network = NKAdNetwork::load("nkquarnlibrary.NKAds.NKDummyBanner", "dummyBanner");
    auto banner = std::dynamic_pointer_cast<NKDummyBanner::DummyBanner>(network);
    ASSERT_TRUE(banner && banner->shown());
    EXPECT_DOUBLE_EQ(banner->shown()->x(), s.centerX - 160);
    EXPECT_DOUBLE_EQ(banner->shown()->y(), s.screenBottom - 50);
    ASSERT_TRUE(textIn(*banner->shown(), "Dummy Banner Ad"));
    runtime.frame(16);
    screenshot("dummy-banner.png");
    EXPECT_EQ(pixel(s.centerX - 150, s.screenBottom - 5) & 0xffffff, 0x9e9e9eu);

    // A point inside the banner, 100 right of its middle and 10 above its lower edge. The
    // click-through must clear both the front's state and the dummy's page.
    touchAt(s.centerX + 100, s.screenBottom - 10);
    EXPECT_FALSE(NKAds::showingBanner()) << "the front heard the click-through";
    EXPECT_FALSE(banner->shown());
    EXPECT_EQ(runtime.service<nk::UrlOpener>().opened().size(), 1u);
}

TEST_F(Dummies, TheFrontsDummyInterstitialFollowsTheMediation) {
    loadAds(R"({"configs": {"debug": true}, "types": {"interstitials": {"HomeScreen": {"initialLoadPriority": 0}}}})");
    // The screen has an initial load priority, so an ad is fetched without a request. The 20 ms
    // beyond the longest delay cover the queue's own steps.
    runFor(NKDummyInterstitial::maxDelay + 20);
    auto& m = NKInterstitial::mediation();
    ASSERT_EQ(m.cachedCount("HomeScreen"), 1u);
    ASSERT_TRUE(NKAds::showInterstitial("HomeScreen"));
    EXPECT_TRUE(m.isOnScreen());
    const auto& s = NKScreenDimensions::screen();
    // The close travels from the button through the dummy's callback to the mediation, which
    // clears its mark and lets the queue refill the screen it had emptied.
    touchAt(s.screenRight - 22, s.screenTop + 22);
    EXPECT_FALSE(m.isOnScreen()) << "the dummy's close reached the mediation";
    runFor(NKDummyInterstitial::maxDelay + 20);
    EXPECT_EQ(m.cachedCount("HomeScreen"), 1u) << "and the queue loaded the next";
}

}  // namespace
