#pragma once
// NKAmazonAds: the Amazon network's banners (placed in content units),
// over the native plugin NKNAmazonAds (none: "Quarn Enterprise: NKNAmazonAds missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKAmazonAds {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKAmazonAds";
inline constexpr const char* kPluginName = "NKNAmazonAds";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKAmazonAds
