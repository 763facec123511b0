#pragma once
// NKStartApp: the StartApp network's banners and interstitials, sizes by name,
// over the native plugin NKNStartApp (none: "Quarn Enterprise: NKNStartApp missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKStartApp {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKStartApp";
inline constexpr const char* kPluginName = "NKNStartApp";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKStartApp
