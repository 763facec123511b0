#pragma once
// NKMobileCore: the mobileCore network's interstitials (holding the back key on Android),
// over the native plugin NKNMobileCore (none: "Quarn Enterprise: NKNMobileCore missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKMobileCore {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKMobileCore";
inline constexpr const char* kPluginName = "NKNMobileCore";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKMobileCore
