#pragma once
// Notifications of the ads mediation on the default center.
namespace NKAdsNotifications {

// Posted, without arguments, when a touch on an ad is about to take the
// player out of the app (the debug networks' click-through). The front hides
// its banner; the interstitial mediation notes the time as a suspension.
inline constexpr const char* kNKAdsWillLeaveApp = "kNKAdsWillLeaveApp";

}  // namespace NKAdsNotifications
