#pragma once
// NKAds (module and global): the ads front, the one entry point through which
// screens reach ads. Loading it loads the credits and the four mediations,
// hides a shown banner on suspend (and when an ad's touch leaves the app) and
// sends one GET of the active store's ads document (`urlAndroid`, `urliOS`,
// `urlAmazon` of NKAdsConfig; only an https address, or http on the loopback
// for tests). The document's settings and network records go to the
// mediations once it arrives; until then, and for the whole launch when it
// fails, no network is loaded. The no-ads credit (`noAdsCredit`) above 0
// turns banners and interstitials off.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAds/NKAdNetwork.hpp"

namespace NKAds {

inline constexpr const char* kDownloadFailed = "NKAds :: Error ::  Download of ads information failed";
inline constexpr const char* kInvalidJson = "NKAds :: Error :: Ad info response contained invalid json";
inline constexpr const char* kUsingDummyAds = "NKAds :: Warning ::  Using Dummy Ads !!!";
inline constexpr const char* kNKAdsIncentivizedInterstitialType = "kNKAdsIncentivizedInterstitialType";

void load();
void init();
// The address asked for (empty when none was asked).
const std::string& requestedURL();
// The ads document as read, once one arrived; nil before.
const nk::Value& adsConfiguration();

bool hasNoAdsCredits();
bool showingBanner();
void showBanner();
void hideBanner();
void setBannerPosition(double x, double y);
void setBannerAnchorPoint(std::optional<NKAdNetwork::Anchor> anchor);
// The anchor records by name ("topLeft" ... "bottomRight").
std::optional<NKAdNetwork::Anchor> anchorNamed(const std::string& name);
void showBannerIfNoCredits();
bool showInterstitial(const std::string& screenTag);
bool showInterstitialIfNoCredits(const std::string& screenTag);
void ignorePendingInterstitial();
NKAdNetwork::InterstitialPtr hasInterstitialReadyForScreen(const std::string& screenName);
std::vector<std::string> getIncentivizedOfferTypesAvaible();
bool hasIncentivizedOfferAvailable();
// `params` nil: the close button shows; else its `showCloseButton` decides.
void showIncentivizedOffer(std::function<void(bool reward)> callback, const std::string& offerType,
                           const nk::Value& params = {});
bool hasMoreGamesNetwork();
void showMoreGames();

nk::Value moduleValue();

}  // namespace NKAds
