// Modules of the config, NKConfig, NKLibrary, NK, main and the start-up services
// (the economy's rows of the load order are registered in Economy.cpp).
#include "NK.hpp"
#include "NKConfig.hpp"
#include "NKConfig/NKAnalyticsConfig.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "NKConfig/NKServicesConfig.hpp"
#include "NKLibrary.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "config.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKAds/NKAdsMoreGames.hpp"
#include "nkquarnlibrary/NKAds/NKBanner.hpp"
#include "nkquarnlibrary/NKAds/NKDummyBanner.hpp"
#include "nkquarnlibrary/NKAds/NKDummyIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKIncentivizedInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial.hpp"
#include "nkquarnlibrary/NKAds/NKInterstitial/NKDummyInterstitial.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBuildSettingsInfo.hpp"
#include "nkquarnlibrary/NKCache.hpp"
#include "nkquarnlibrary/NKDebug.hpp"
#include "nkquarnlibrary/NKLoadingScreen.hpp"
#include "nkquarnlibrary/NKLocalNotifications.hpp"
#include "nkquarnlibrary/NKLogger.hpp"
#include "nkquarnlibrary/NKMoreGames.hpp"
#include "nkquarnlibrary/NKNatives/NKAppTracker.hpp"
#include "nkquarnlibrary/NKNatives/NKGoogleAnalytics.hpp"
#include "nkquarnlibrary/NKRating.hpp"
#include "nkquarnlibrary/NKStoreRedirector.hpp"
#include "nkquarnlibrary/NKTrialsManager.hpp"
#include "nkquarnlibrary/NKURLSchemeHandler.hpp"

using moduleloaders::loadThen;
using moduleloaders::value;

// Many paths here are string literals, so a misspelling still compiles; the text has to match what
// callers ask for. The rows differ in what a caller gets back: a value made by the module, an
// empty table, or a default nk::Value where loading is done for its effects.
void registerStartupModules(nk::ModuleLoader& loader) {
    // The result of config::load is wrapped and returned, so whoever requires this module receives
    // the configuration itself.
    loader.registerModule("config", [](const std::string&) { return nk::Value(config::load()); });
    // NKConfig is loaded for its effects: load runs, and the module's value is a default nk::Value
    // that carries no configuration. The same form serves NKLibrary and NK below.
    loader.registerModule("NKConfig", [](const std::string&) {
        NKConfig::load();
        return nk::Value();
    });
    // The statement form of the lambda is needed because the value returned is not the result of
    // load.
    loader.registerModule("NKLibrary", [](const std::string&) {
        NKLibrary::load();
        return nk::Value();
    });
    loader.registerModule("NK", [](const std::string&) {
        NK::load();
        return nk::Value();
    });
    // Four service configurations come from separate functions of the one class NKServicesConfig.
    // They keep four paths, so each can be required without naming the others.
    loader.registerModule("NKConfig.NKLocalNotificationsConfig", value(&NKServicesConfig::localNotifications));
    loader.registerModule("NKConfig.NKRatingConfig", value(&NKServicesConfig::rating));
    loader.registerModule("NKConfig.NKAdsConfig", value(&NKServicesConfig::ads));
    loader.registerModule("NKConfig.NKMoreGamesConfig", value(&NKServicesConfig::moreGames));
    // Here build goes straight to value, without a wrapper function like the one that configTexts
    // needs in SavedData.cpp.
    loader.registerModule(NKAudioConfig::kModulePath, value(&NKAudioConfig::build));

    // The periphery's modules that are rows of the library's load order.
    loader.registerModule("nkquarnlibrary.NKLoadingScreen", value(&NKLoadingScreen::moduleValue));
    // The logger and debug modules name no load function, so their rows need value alone.
    loader.registerModule("nkquarnlibrary.NKLogger", value(&NKLogger::moduleValue));
    loader.registerModule("nkquarnlibrary.NKDebug", value(&NKDebug::moduleValue));

    // NKAnalytics offers a load beside its moduleValue, so it is registered through loadThen. Its
    // configuration, in the next row, is built data and goes through value.
    loader.registerModule(NKAnalytics::kModulePath, loadThen(&NKAnalytics::load, &NKAnalytics::moduleValue));
    loader.registerModule(NKAnalyticsConfig::kModulePath, value(&NKAnalyticsConfig::build));
    // The two native trackers have the same form as NKAnalytics but paths of their own, and no row
    // here makes one require another.
    loader.registerModule(NKGoogleAnalytics::kModulePath,
                          loadThen(&NKGoogleAnalytics::load, &NKGoogleAnalytics::moduleValue));
    loader.registerModule(NKAppTracker::kModulePath, loadThen(&NKAppTracker::load, &NKAppTracker::moduleValue));
    // The rating, more-games and ads modules take literal paths, yet like the analytics they hand
    // over both load and moduleValue.
    loader.registerModule("nkquarnlibrary.NKRating", loadThen(&NKRating::load, &NKRating::moduleValue));
    loader.registerModule("nkquarnlibrary.NKMoreGames", loadThen(&NKMoreGames::load, &NKMoreGames::moduleValue));
    loader.registerModule("nkquarnlibrary.NKAds", loadThen(&NKAds::load, &NKAds::moduleValue));
    // The mediations (made as they load) and the debug networks.
    loader.registerModule("nkquarnlibrary.NKAds.NKBanner", [](const std::string&) {
        NKBanner::mediation();
        return nk::Value(nk::Table::make());
    });
    // Unlike the banner, this module has a value of its own. The mediation is called first, so it
    // has been through its call before moduleValue is asked for; keep that order.
    loader.registerModule("nkquarnlibrary.NKAds.NKInterstitial", [](const std::string&) {
        NKInterstitial::mediation();
        return NKInterstitial::moduleValue();
    });
    // This row has the banner's form: a call for its effect, then an empty table as the value.
    loader.registerModule("nkquarnlibrary.NKAds.NKAdsMoreGames", [](const std::string&) {
        NKAdsMoreGames::mediation();
        return nk::Value(nk::Table::make());
    });
    // This row has the interstitial's form: mediation first, then the class's own moduleValue.
    loader.registerModule("nkquarnlibrary.NKAds.NKIncentivizedInterstitial", [](const std::string&) {
        NKIncentivizedInterstitial::mediation();
        return NKIncentivizedInterstitial::moduleValue();
    });
    // The three dummy networks are registered by plain value rows; no mediation call is made in
    // them.
    loader.registerModule("nkquarnlibrary.NKAds.NKDummyBanner", value(&NKDummyBanner::moduleValue));
    loader.registerModule("nkquarnlibrary.NKAds.NKInterstitial.NKDummyInterstitial",
                          value(&NKDummyInterstitial::moduleValue));
    loader.registerModule("nkquarnlibrary.NKAds.NKDummyIncentivizedInterstitial",
                          value(&NKDummyIncentivizedInterstitial::moduleValue));
    // The cache, trials and build-settings modules have no separate load step in their rows.
    loader.registerModule("nkquarnlibrary.NKCache", value(&NKCache::moduleValue));
    loader.registerModule("nkquarnlibrary.NKTrialsManager", value(&NKTrialsManager::moduleValue));
    loader.registerModule("nkquarnlibrary.NKBuildSettingsInfo", value(&NKBuildSettingsInfo::moduleValue));
    loader.registerModule("nkquarnlibrary.NKLocalNotifications",
                          loadThen(&NKLocalNotifications::load, &NKLocalNotifications::moduleValue));

    // The URL scheme handler has a load function to pass on, whereas the store redirector below
    // gives just its moduleValue.
    loader.registerModule("nkquarnlibrary.NKURLSchemeHandler",
                          loadThen(&NKURLSchemeHandler::load, &NKURLSchemeHandler::moduleValue));
    loader.registerModule("nkquarnlibrary.NKStoreRedirector", value(&NKStoreRedirector::moduleValue));

    // The constants of the game screen are registered here and not with the screens, although the
    // class is included from the Screens folder.
    loader.registerModule(ScreenGameConstants::kModulePath, value(&ScreenGameConstants::moduleValue));
}
