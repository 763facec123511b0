#pragma once
// NKFBInstall: the wrapper of the native plugin "NKNFacebook" for the install
// report, taking its plugin as every wrapper does (NKOptionalPlugin): loading
// it without the plugin prints "Quarn Enterprise: NKNFacebook missing." once.
// Nothing in the game loads the wrapper; NKRegister publishes through
// `publish`, which stays silent without the plugin.
#include "engine/core/Value.hpp"

namespace NKFBInstall {

inline constexpr const char* kPlugin = "NKNFacebook";

// Asks `plugin` (the platform's module record, or nil) to publish the install
// under NKFBConfig's appId, when that is a text.
void publish(const nk::Value& plugin);

// {registerInstall}
nk::Value moduleValue();

}  // namespace NKFBInstall
