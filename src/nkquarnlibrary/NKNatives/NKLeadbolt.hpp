#pragma once
// NKLeadbolt: the Leadbolt network's older-interface interstitials,
// over the native plugin NKNLeadbolt (none: "Quarn Enterprise: NKNLeadbolt missing." as the
// module loads, and no operation does anything or reports). No mediation
// loads it.
#include "engine/core/Value.hpp"

namespace NKLeadbolt {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKLeadbolt";
inline constexpr const char* kPluginName = "NKNLeadbolt";

// The module's value: the one instance of the run; takes the plugin.
nk::Value moduleValue();

}  // namespace NKLeadbolt
