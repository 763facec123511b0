#pragma once
// NKAnalytics-v1 (module "nkquarnlibrary.old.NKAnalytics-v1"): the first
// analytics wrapper. Every hit is one flat event name ("Shop-Buy-Coins-3")
// logged through the global event logger `analytics` (the platform's
// event-analytics library on iOS and Android, a record that does nothing
// elsewhere), which loading binds and initialises with the active store's key
// (`iOS`, `android`, `amazon` of NKAnalyticsConfig; an absent key: one
// warning, no key). Loading replaces `analytics.logEvent`: a debug build
// prints the event and its parameters and sends nothing; a release build
// calls the logger's own (`analytics.oldLogEvent`) guarded, and a failure
// costs one guarded "analyticsError" attempt and never reaches the caller.
// Unhandled errors are logged as "quarnError" with the message scrubbed as
// error hits are (NKAnalytics::errorHitText) and an empty `stackTrace`.
#include <string>

#include "engine/core/Value.hpp"

namespace NKAnalyticsV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKAnalytics-v1";
inline constexpr const char* kLoadMessage = "Using old analytics !!!";

// The load's work, once per runtime.
void load();
// The event name of a hit: category "-" action, then "-" label and "-" value when given.
std::string eventName(const std::string& category, const std::string& action, const nk::Value& label = {},
                      const nk::Value& value = {});
void sendEventHit(const std::string& category, const std::string& action, const nk::Value& label = {},
                  const nk::Value& value = {});
void sendSocialHit(const std::string& network, const std::string& action, const nk::Value& target = {});

// The module's record: sendEventHit and sendSocialHit.
nk::Value moduleValue();

}  // namespace NKAnalyticsV1
