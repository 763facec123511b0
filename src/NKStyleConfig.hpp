#pragma once
// NKStyleConfig (module "NKStyleConfig"): sets the global `configNKStyle`,
// the record that the style builder's default sheet binds to: eighteen empty
// maps, filled by whoever wants style IDs without a style sheet.
#include "engine/core/Value.hpp"

namespace NKStyleConfig {

// Builds the record and stores it in the global; returns it.
nk::TablePtr load();

}  // namespace NKStyleConfig
