#pragma once
// NKAds (module and global): the ads front. Loading it loads the credits
// first, registers a system-event handler that hides a shown banner on
// suspend, and starts one asynchronous request for the remote ads
// configuration of the active store (addresses `urlAndroid`, `urliOS`,
// `urlAmazon` of NKAdsConfig). A failed download prints
// "NKAds :: Error ::  Download of ads information failed" and leaves the ads
// unconfigured; start-up does not wait for the answer.
#include <string>

#include "engine/core/Value.hpp"

namespace NKAds {

inline constexpr const char* kDownloadFailed = "NKAds :: Error ::  Download of ads information failed";

void load();
// The address asked for (empty when the store has none configured).
const std::string& requestedURL();
// The decoded ads document, once one arrived; nil before.
const nk::Value& adsConfiguration();
bool showingBanner();
void hideBanner();

nk::Value moduleValue();

}  // namespace NKAds
