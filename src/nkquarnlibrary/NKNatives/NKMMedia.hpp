#pragma once
// NKMMedia: the Millennial Media network's banners and interstitials,
// over the native plugin NKNMMedia (none: "Quarn Enterprise: NKNMMedia missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKMMedia {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKMMedia";
inline constexpr const char* kPluginName = "NKNMMedia";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKMMedia
