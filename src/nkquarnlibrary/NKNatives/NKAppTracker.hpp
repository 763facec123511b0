#pragma once
// NKAppTracker: reports store purchases to the install-attribution service
// through the native plugin NKNAppTracker, taken as the module loads (its
// absence prints nothing). At load, when the plugin is there and the build is
// not a debug build, the plugin's `init` gets the attribution key (build
// setting "appTrackerKey") and `configNK.appstoreID`.
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKAppTracker {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKAppTracker";
inline constexpr const char* kPluginName = "NKNAppTracker";
inline constexpr const char* kKeySetting = "appTrackerKey";

struct Purchase {
    std::string storeId;
    double price;
    std::string currency;
};

void load();
// What the plugin's logPurchase answers; false without the plugin or in a debug build.
bool logPurchase(const std::string& storeId, double price, const std::string& currency);
// The reports handed to the plugin in this runtime, oldest first.
const std::vector<Purchase>& loggedPurchases();
// {logPurchase}
nk::Value moduleValue();

}  // namespace NKAppTracker
