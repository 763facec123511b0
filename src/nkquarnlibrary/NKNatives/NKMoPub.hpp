#pragma once
// NKMoPub: the MoPub network's banners and interstitials, ids by device class,
// over the native plugin NKNMoPub (none: "Quarn Enterprise: NKNMoPub missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKMoPub {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKMoPub";
inline constexpr const char* kPluginName = "NKNMoPub";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKMoPub
