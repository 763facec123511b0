/*
 * Keeps the fixed table of ad plugin names with the functions each one's module offers, and
 * derives from it the names a scenario may script. The shared operation lists are copied into the
 * table's rows, some of them lengthened by join. Modules made by the AdX factory have no row:
 * their names are built from a number, and they share a single operation list.
 */
#include "engine/ads/AdPluginNames.hpp"

namespace nk::ads {

namespace {

using Ops = std::vector<std::string>;

// The banner and interstitial contract every wrapper of that interface calls.
const Ops kBannerAndInterstitial{"registerBlockInterface", "registerInterstitialClosedCallback", "init",
                                 "setAutorefresh", "registerBannerLoadedCallback", "registerInterstitialLoadedCallback",
                                 "showBanner", "hideBanner", "cacheInterstitial", "showInterstitial",
                                 "hasInterstitialReady"};
// The list above without its banner half: no setAutorefresh, registerBannerLoadedCallback,
// showBanner or hideBanner.
const Ops kInterstitial{"registerBlockInterface", "registerInterstitialClosedCallback", "init",
                        "registerInterstitialLoadedCallback", "cacheInterstitial", "showInterstitial",
                        "hasInterstitialReady"};
const Ops kVideo{"registerVideoCallbacks", "registerIncentivizedVideoCallback", "setupIncentivizedVideo",
                 "hasOfferAvailable", "showIncentivizedInterstitial"};

// Takes the first list by value, so the shared constant passed in stays as it is and only the copy
// grows. Duplicates are kept: the 7 names of kInterstitial and the 5 of kVideo give 12, in that
// order.
Ops join(Ops a, const Ops& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The factory's instances the mediations know ("adx-1", "adx-2").
constexpr int kScriptableAdXInstances = 2;

}  // namespace

std::string adXInstanceName(int n) { return "NKNAdX-" + std::to_string(n); }

const std::vector<AdPluginKind>& adPluginKinds() {
    // Built on the first call and kept until the program ends, so references to rows stay valid.
    // The rows copy the constants above, which must be initialised by then: another file's static
    // initialiser must not be the first caller.
    static const std::vector<AdPluginKind> kinds{
        {"NKNInMobi", kBannerAndInterstitial},
        {"NKNAmazonAds", {"registerBlockInterface", "init", "setAutorefresh", "registerBannerLoadedCallback",
                          "showBanner", "hideBanner"}},
        {"NKNMMedia", kBannerAndInterstitial},
        {"NKNMoPub", kBannerAndInterstitial},
        {"NKNSmaato", kBannerAndInterstitial},
        {"NKNStartApp", kBannerAndInterstitial},
        {"NKNMobileCore", {"registerInterstitialClosedCallback", "init", "registerInterstitialLoadedCallback",
                           "cacheInterstitial", "showInterstitial", "hasInterstitialReady"}},
        {"NKNPlayhaven", kInterstitial},
        {"NKNAppLovin", join(kBannerAndInterstitial, kVideo)},
        {"NKNChartboost",
         join(join(kInterstitial, kVideo), {"registerMoreGamesClosedCallback", "showMoreGames", "backKeyPressed"})},
        {"NKNTapJoy", join(kInterstitial, kVideo)},
        {"NKNVungle", join(kInterstitial, kVideo)},
        {"NKNFlurryAds", {"registerDidClickCallback", "registerDidCloseCallback", "init", "registerAdsLoadedCallback",
                          "setAutorefresh", "showInterstitial", "interstitialEnabled", "cacheInterstitial",
                          "showBanner", "hideBanner"}},
        {"NKNLeadbolt", {"init", "registerAdsLoadedCallback", "registerFakeSuspend", "showInterstitial",
                         "interstitialEnabled", "cacheInterstitial"}},
        {"NKNMobclix", {"init", "registerAdsLoadedCallback", "setAutorefresh", "showBanner", "hideBanner"}},
    };
    return kinds;
}

const std::vector<std::string>& adXInstanceOperations() { return kBannerAndInterstitial; }

std::vector<std::string> scriptablePluginNames() {
    std::vector<std::string> names;
    for (const auto& kind : adPluginKinds()) names.push_back(kind.name);
    // Counts from 1, as the factory does, so these strings equal the names of its first modules.
    // With 15 kinds in the table the result has 17 names.
    for (int n = 1; n <= kScriptableAdXInstances; ++n) names.push_back(adXInstanceName(n));
    return names;
}

}  // namespace nk::ads
