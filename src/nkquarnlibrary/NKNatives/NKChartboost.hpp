#pragma once
// NKChartboost: the Chartboost network's interstitials per screen, rewarded videos and more-games view,
// over the native plugin NKNChartboost (none: "Quarn Enterprise: NKNChartboost missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKChartboost {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKChartboost";
inline constexpr const char* kPluginName = "NKNChartboost";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKChartboost
