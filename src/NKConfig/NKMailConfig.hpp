#pragma once
// NKMailConfig (module "NKConfig.NKMailConfig"): the game's mail records.
// `Feedback`: to the build's feedback address, the subject "<appName> -
// Feedback Mail", an HTML body with the system's information.
#include "engine/core/Value.hpp"

namespace NKMailConfig {

inline constexpr const char* kModulePath = "NKConfig.NKMailConfig";

nk::Value build();

}  // namespace NKMailConfig
