#pragma once
// NKStoreRedirector: `redirect(params)` shows the platform's rate-this-app
// store popup for the app named by `params` (`appleID`, `nookAppEAN`,
// `bundleID`), offering the Google store, or the Amazon store when that is
// the active one. This platform has no such popup; in an Amazon build the
// Amazon store's page for `bundleID` is opened instead.
#include <string>

#include "engine/core/Value.hpp"

namespace NKStoreRedirector {

// The Amazon store's web page of an app, followed by its package name (a build setting).
inline constexpr const char* kAmazonStorePage = "https://www.amazon.com/gp/mas/dl/android?p=";

void redirect(const nk::Value& params);

nk::Value moduleValue();

}  // namespace NKStoreRedirector
