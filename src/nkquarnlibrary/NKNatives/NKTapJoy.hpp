#pragma once
// NKTapJoy: the TapJoy network's interstitials per screen and rewarded videos,
// over the native plugin NKNTapJoy (none: "Quarn Enterprise: NKNTapJoy missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKTapJoy {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKTapJoy";
inline constexpr const char* kPluginName = "NKNTapJoy";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKTapJoy
