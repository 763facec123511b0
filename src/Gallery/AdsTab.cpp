/*
 * Builds three demo groups whose buttons call the ads front and pass what it answers to the report
 * callback. Interstitial, banner and availability results are read straight after the call, while
 * the outcome of a rewarded video arrives later through a callback bound to the demo group.
 */
#include "Gallery/AdsTab.hpp"

#include "Gallery/GalleryTab.hpp"
#include "engine/core/Scope.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace AdsTab {

using GalleryTab::button;
using GalleryTab::Report;

namespace {

constexpr double kColumn = 130, kRow = 25;

nk::DisplayObjectPtr interstitials(const Report& report) {
    auto group = nk::Group::create();
    int column = -1;
    for (const char* tag : {"HomeScreen", "GameOverScreen", "UnlistedScreen"}) {
        // The factor runs through -1, 0 and 1, so the buttons stand at x = -130, 0 and 130.
        group->insert(button(tag, kColumn * column++, -kRow, [report, tag] {
            report(std::string(tag) + ": " + (NKAds::showInterstitialIfNoCredits(tag) ? "true" : "false"));
        }));
    }
    group->insert(button("Ignore pending", 0, kRow, [report] {
        NKAds::ignorePendingInterstitial();
        report("pending ads withdrawn");
    }));
    return group;
}

nk::DisplayObjectPtr banner(const Report& report) {
    auto group = nk::Group::create();
    group->insert(button("Show banner", -kColumn / 2, 0, [report] {
        const auto& s = NKScreenDimensions::screen();
        NKAds::setBannerAnchorPoint(NKAds::anchorNamed("bottomCenter"));
        NKAds::setBannerPosition(s.centerX, s.screenBottom);
        NKAds::showBannerIfNoCredits();
        // Showing depends on the credits, so the state is asked afterwards instead of assumed.
        report(NKAds::showingBanner() ? "banner shown" : "banner off");
    }));
    group->insert(button("Hide banner", kColumn / 2, 0, [report] {
        NKAds::hideBanner();
        report("banner hidden");
    }));
    // A banner shown from here goes with the tab.
    group->onRemoved([](nk::DisplayObject&) { NKAds::hideBanner(); });
    return group;
}

nk::DisplayObjectPtr rewarded(const Report& report) {
    auto group = nk::Group::create();
    // The answer comes later, from the mediation: it reaches the strip only
    // while this demo is shown.
    auto answer = nk::whileAlive(group, [report](nk::Group& shown, bool reward) {
        // The group can be alive but off the display when the answer comes; then nothing is
        // reported.
        if (shown.onStage()) report(std::string("reward: ") + (reward ? "true" : "false"));
    });
    int column = -1;
    for (bool close : {true, false}) {
        // The two buttons take x = -130 and 0, which leaves 130 for the one below.
        group->insert(button(close ? "Video" : "Video, no X", kColumn * column++, -kRow, [report, answer, close] {
            // Availability is only reported: the request goes out even when it is false.
            report(std::string("offer: ") + (NKAds::hasIncentivizedOfferAvailable() ? "true" : "false"));
            NKAds::showIncentivizedOffer(answer, NKAds::kNKAdsIncentivizedInterstitialType,
                                         nk::Value(nk::Table::record({{"showCloseButton", close}})));
        }));
    }
    group->insert(button("More games", kColumn, -kRow, [report] {
        bool has = NKAds::hasMoreGamesNetwork();
        report(std::string("more games: ") + (has ? "true" : "false"));
        // Without a network for it the press ends with the report.
        if (has) NKAds::showMoreGames();
    }));
    return group;
}

}  // namespace

nk::Value module() {
    return GalleryTab::moduleRecord({{"Interstitials", interstitials}, {"Banner", banner}, {"Rewarded", rewarded}});
}

}  // namespace AdsTab
