#pragma once
// NKConfig.NKPromoConfig: the promotions' configuration, {url}: the address of
// the promotions document, the build setting "promoURL" of NKBuildSettings.json.
#include "engine/core/Value.hpp"

namespace NKPromoConfig {

inline constexpr const char* kModulePath = "NKConfig.NKPromoConfig";
inline constexpr const char* kUrlSetting = "promoURL";

nk::Value build();

}  // namespace NKPromoConfig
