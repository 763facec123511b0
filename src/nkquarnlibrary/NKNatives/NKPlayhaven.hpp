#pragma once
// NKPlayhaven: the Playhaven network's interstitials, one per screen,
// over the native plugin NKNPlayhaven (none: "Quarn Enterprise: NKNPlayhaven missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKPlayhaven {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKPlayhaven";
inline constexpr const char* kPluginName = "NKNPlayhaven";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKPlayhaven
