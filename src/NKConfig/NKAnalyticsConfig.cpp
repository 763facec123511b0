/*
 * Copies three build settings into a new record under shorter names, so "analyticsPropertyIds" is
 * read as propertyId.
 */
#include "NKConfig/NKAnalyticsConfig.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace NKAnalyticsConfig {

nk::Value build() {
    nk::Value settings = NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo");
    auto config = nk::Table::make();
    for (auto [field, setting] : {std::pair{"propertyId", "analyticsPropertyIds"},
                                  {"flurry", "analyticsLibraryKeys"},
                                  {"url", "analyticsSamplingURL"}}) {
        // A missing setting reads as nil, and storing nil adds no field.
        config->rawSet(field, nk::get(settings, setting));
    }
    return config;
}

}  // namespace NKAnalyticsConfig
