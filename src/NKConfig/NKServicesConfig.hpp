#pragma once
// The configuration modules of the start-up services (folder NKConfig):
//   "NKConfig.NKLocalNotificationsConfig"  the three reminders
//   "NKConfig.NKCreditsConfig"             the credits' defaults
//   "NKConfig.NKRatingConfig"              the rating prompt's texts and thresholds
//   "NKConfig.NKAdsConfig"                 the ads documents' addresses per store
//   "NKConfig.NKMoreGamesConfig"           the more-games page {url, appStoreHost, playStoreHost}
#include "engine/core/Value.hpp"

namespace NKServicesConfig {

nk::Value localNotifications();
nk::Value credits();
nk::Value rating();
nk::Value ads();
nk::Value moreGames();

}  // namespace NKServicesConfig
