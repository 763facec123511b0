#pragma once
// "NKConfig.NKAnalyticsConfig": the analytics' settings of the build, from
// "NKBuildSettings.json": `propertyId` {iOS, android, amazon} (the tracker's
// property ids, build setting "analyticsPropertyIds"), `flurry` {iOS, android,
// amazon} (the analytics library's keys, "analyticsLibraryKeys") and `url`
// (the sampling document's address, "analyticsSamplingURL"). A setting the
// build lacks is left out of the record.
#include "engine/core/Value.hpp"

namespace NKAnalyticsConfig {

inline constexpr const char* kModulePath = "NKConfig.NKAnalyticsConfig";

nk::Value build();

}  // namespace NKAnalyticsConfig
