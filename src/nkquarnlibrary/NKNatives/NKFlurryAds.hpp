#pragma once
// NKFlurryAds: the Flurry network's banners and older-interface interstitials,
// over the native plugin NKNFlurryAds (none: "Quarn Enterprise: NKNFlurryAds missing." as the
// module loads, and no operation does anything or reports). No mediation
// loads it.
#include "engine/core/Value.hpp"

namespace NKFlurryAds {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKFlurryAds";
inline constexpr const char* kPluginName = "NKNFlurryAds";

// The module's value: the one instance of the run; takes the plugin.
nk::Value moduleValue();

}  // namespace NKFlurryAds
