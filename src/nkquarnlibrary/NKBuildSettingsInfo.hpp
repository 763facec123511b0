#pragma once
// NKBuildSettingsInfo: the module's value is the record decoded from
// "NKBuildSettings.json" in the resource directory, or false when that file
// is missing or not JSON.
#include "engine/core/Value.hpp"

namespace NKBuildSettingsInfo {

inline constexpr const char* kFileName = "NKBuildSettings.json";

nk::Value moduleValue();

}  // namespace NKBuildSettingsInfo
