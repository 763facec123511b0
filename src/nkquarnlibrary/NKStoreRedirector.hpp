#pragma once
// NKStoreRedirector: the platform's app-rating pop-up ("rateApp") for an app
// of the stores, with the Amazon store's web page as the fallback of an Amazon
// build whose platform shows no pop-up. The page's address is the build
// setting "amazonStorePage" (an https address; the package name follows it).
// `redirect(params)` does this for another app (`appleID`, `nookAppEAN`,
// `bundleID`).
#include <string>

#include "engine/core/Value.hpp"

namespace NKStoreRedirector {

inline constexpr const char* kAmazonStorePageSetting = "amazonStorePage";

struct AppIds {
    nk::Value appleID, nookAppEAN, bundleID;
};

// Asks for the pop-up; answers whether the pop-up or the fallback page was shown.
bool showRatingPopup(const AppIds& ids);
void redirect(const nk::Value& params);

nk::Value moduleValue();

}  // namespace NKStoreRedirector
