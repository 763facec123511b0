#pragma once
// NKFBInstall: the wrapper of the native plugin "NKNFacebook" for the install
// report. The plugin is taken only when the platform registered or loaded it;
// otherwise loading the wrapper prints "Quarn Enterprise: NKNFacebook
// missing." once. Nothing in the game loads the wrapper; NKRegister publishes
// through `publish`, which stays silent without the plugin.
#include "engine/core/Value.hpp"

namespace NKFBInstall {

inline constexpr const char* kPlugin = "NKNFacebook";
inline constexpr const char* kMissingMessage = "Quarn Enterprise: NKNFacebook missing.";

// The plugin's module record when the platform registered or loaded it, else nil.
nk::Value plugin();
// Asks the plugin, when present, to publish the install under NKFBConfig's appId (a text).
void publish();
// The wrapper's `registerInstall`.
void registerInstall();

// {registerInstall}; prints the missing line when the plugin is absent.
nk::Value moduleValue();

}  // namespace NKFBInstall
