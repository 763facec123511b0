#pragma once
// NKVungle: the Vungle network's rewarded videos and the interstitial drawn from its offer,
// over the native plugin NKNVungle (none: "Quarn Enterprise: NKNVungle missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKVungle {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKVungle";
inline constexpr const char* kPluginName = "NKNVungle";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKVungle
