#pragma once
// NKSmaato: the Smaato network's banners and interstitials, ids by device class,
// over the native plugin NKNSmaato (none: "Quarn Enterprise: NKNSmaato missing." as the
// module loads, and every operation answers as for an absent plugin).
#include "engine/core/Value.hpp"

namespace NKSmaato {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKNatives.NKSmaato";
inline constexpr const char* kPluginName = "NKNSmaato";
// The build setting of the publisher account number.
inline constexpr const char* kPublisherSetting = "smaatoPublisherId";

// The module's value: an NKAdNetwork wrapper module; takes the plugin.
nk::Value moduleValue();

}  // namespace NKSmaato
