#pragma once
// NKAdX: the AdX network's banners and interstitials, one instance per network
// key ("adx-1", "adx-2"), each over a plugin module of its own that the
// factory plugin NKNAdXFactory makes (none: "Quarn Enterprise: NKNAdXFactory
// missing." as the module loads, and no instance has a plugin).
#include "engine/core/Value.hpp"

namespace NKAdX {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKAdX";
inline constexpr const char* kFactoryName = "NKNAdXFactory";

// The module's value: an NKAdNetwork wrapper module; takes the factory.
nk::Value moduleValue();

}  // namespace NKAdX
