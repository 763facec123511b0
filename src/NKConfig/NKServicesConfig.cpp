/*
 * Supplies the settings tables of several start-up services, one stateless function for each. Most
 * return fixed data; moreGames alone reads the build settings. The tables are tied together by
 * name, so a credit named in one must be spelt the same in the others.
 */
#include "NKConfig/NKServicesConfig.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace NKServicesConfig {

using nk::Table;

// Only BasicLocalNotification carries a timeWindow, from 7 to 20.
nk::Value localNotifications() {
    return Table::record(
        {{"BasicLocalNotification",
          Table::record({{"alert", "Come and play Plumes of Dorvane!"},
                         {"badge", 0},
                         {"sound", "default"},
                         {"timeWindow", Table::record({{"from", 7}, {"to", 20}, {"dontReschedule", false}})}})},
         {"MorningNotification", Table::record({{"alert", "You're due a visit to our HQ today. Don't miss your reward!"},
                                                {"badge", 0},
                                                {"sound", "default"}})},
         {"NightNotification", Table::record({{"alert", "Attention, soldier! You still haven't claimed your daily reward!"},
                                              {"badge", 0},
                                              {"sound", "default"}})}});
}

// NKProductsConfig charges and grants credits under these same three names, so a rename must be
// made in both places.
nk::Value credits() {
    return Table::record({{"kCreditNoAds", 0}, {"kCreditSoftCurrency", 0}, {"kCreditHardCurrency", 0}});
}

// NKInteractionConfig hands this whole table on as a rateAlert. The play counts start close
// together (3, 6, 10) and are 20 apart from 20 up to 160.
nk::Value rating() {
    return Table::record(
        {{"title", "Rate Plumes of Dorvane"},
         {"message", "If you enjoy playing Plumes of Dorvane please support us by taking a minute to rate it. Thanks!"},
         {"rateButton", "Lets do it!"},
         {"rateLaterButton", "Not now."},
         {"rateCancelButton", "No, thanks."},
         {"customEvents",
          Table::record({{"playCount", Table::list({3, 6, 10, 20, 40, 60, 80, 100, 120, 140, 160})}})}});
}

// The two names at the end refer to the product in NKProductsConfig and to the credit it grants.
nk::Value ads() {
    // The maker's ad server documents, one per store build.
    return Table::record({{"urliOS", "https://ads.nkquarn.example/plumesofdorvane/ios.json"},
                          {"urlAndroid", "https://ads.nkquarn.example/plumesofdorvane/android.json"},
                          {"urlAmazon", "https://ads.nkquarn.example/plumesofdorvane/amazon.json"},
                          {"removeAdsProductName", "kProductRemoveAds"},
                          {"noAdsCredit", "kCreditNoAds"},
                          // Where a touch on a debug ad leads.
                          {"makerWebsite", "https://www.nkquarn.example"}});
}

nk::Value moreGames() {
    // The page and the two stores' web hosts are build settings.
    nk::Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    std::string page = nk::get(settings, "moreGamesURL").asString("");
    // An empty page stays empty, so no address consisting of the query alone is produced. The
    // suffix opens a query, so the setting should hold an address without one.
    return Table::record({{"url", page.empty() ? page : page + "?from=plumes-of-dorvane"},
                          {"appStoreHost", nk::get(settings, "appStoreHost")},
                          {"playStoreHost", nk::get(settings, "playStoreHost")}});
}

}  // namespace NKServicesConfig
