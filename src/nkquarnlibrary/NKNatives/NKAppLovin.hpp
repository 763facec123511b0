#pragma once
// NKAppLovin: the AppLovin network's banners, interstitials and rewarded videos,
// over the native plugin NKNAppLovin (none: "Quarn Enterprise: NKNAppLovin missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKAppLovin {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKAppLovin";
inline constexpr const char* kPluginName = "NKNAppLovin";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKAppLovin
