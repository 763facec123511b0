#pragma once
// NKConfig (module "NKConfig"): the library's configuration globals.
//   configNK        the library configuration (debug, store ids, module-path prefixes)
//   NKStore         the store this build targets (exactly one of apple, google, amazon)
//   NKRequireConfig the registry's redirect table
#include "engine/core/Value.hpp"

namespace NKConfig {

// The build's store identifiers.
inline constexpr const char* kAppstoreID = "1047391852";
inline constexpr const char* kAndroidBundle = "com.nkquarn.plumesofdorvane";
// The Nook store's id of the app (a placeholder until the app is listed there).
inline constexpr const char* kNookAppEAN = "2940000000000";

// The store's product identifiers of the products sold through the store; the
// one build targets one store, whichever it is.
inline constexpr const char* kStoreIdRemoveAds = "com.nkquarn.plumesofdorvane.removeads";
inline constexpr const char* kStoreIdSoftCurrencyPack1 = "com.nkquarn.plumesofdorvane.coins1";
inline constexpr const char* kStoreIdSoftCurrencyPack2 = "com.nkquarn.plumesofdorvane.coins2";
inline constexpr const char* kStoreIdSoftCurrencyPack3 = "com.nkquarn.plumesofdorvane.coins3";
inline constexpr const char* kStoreIdSoftCurrencyPack4 = "com.nkquarn.plumesofdorvane.coins4";
inline constexpr const char* kStoreIdHardCurrencyPack1 = "com.nkquarn.plumesofdorvane.gems1";
inline constexpr const char* kStoreIdHardCurrencyPack2 = "com.nkquarn.plumesofdorvane.gems2";
inline constexpr const char* kStoreIdHardCurrencyPack3 = "com.nkquarn.plumesofdorvane.gems3";
inline constexpr const char* kStoreIdHardCurrencyPack4 = "com.nkquarn.plumesofdorvane.gems4";

// Defines the three globals.
void load();

}  // namespace NKConfig
