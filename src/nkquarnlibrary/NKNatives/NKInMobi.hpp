#pragma once
// NKInMobi: the InMobi network's banners and interstitials,
// over the native plugin NKNInMobi (none: "Quarn Enterprise: NKNInMobi missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKInMobi {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKInMobi";
inline constexpr const char* kPluginName = "NKNInMobi";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKInMobi
