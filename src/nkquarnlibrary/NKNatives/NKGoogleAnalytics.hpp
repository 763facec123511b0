#pragma once
// NKGoogleAnalytics: the web-analytics tracker over the native plugin
// NKNGoogleAnalytics, each operation forwarding its arguments unchanged. The
// plugin is taken as the module loads; without it ("Quarn Enterprise:
// NKNGoogleAnalytics missing.") every operation does nothing.
#include "engine/core/Value.hpp"

namespace NKGoogleAnalytics {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKGoogleAnalytics";
inline constexpr const char* kPluginName = "NKNGoogleAnalytics";

// Takes the plugin (the module's load).
void load();
// {newTracker, setScreenName, sendViewHit, dispatchLocalHits, isDryRunEnabled,
// setDryRun, setLocalDispatchPeriod, setAppOptOut, setSampleRate,
// setSessionTimeout, sendSocialHit, sendTimingHit, sendEventHit,
// sendPurchaseHit, sendErrorHit}
nk::Value moduleValue();

}  // namespace NKGoogleAnalytics
