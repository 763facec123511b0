#pragma once
// ConfigConstants (module "Configs.ConfigConstants"): everything looked up by
// an asset id or an item id. Valid-asset tables (id -> true, plus `default`,
// the id an unknown one becomes), the nine items and their types, the default
// equips, and per asset the images, offsets, blend modes, hit radii, hit
// effects, death sounds and life-bar offsets that run objects draw and place,
// and the menus' shop data paths, missing-credit images, hangar order and
// icons. Frames are named only on the sheets the tables' readers draw from.
#include <string>

#include "engine/core/Value.hpp"

namespace ConfigConstants {

inline constexpr const char* kModulePath = "Configs.ConfigConstants";

nk::TablePtr build();

// The id itself when `table` holds it, else the table's `default`.
std::string validAsset(const nk::TablePtr& table, const nk::Value& id);

}  // namespace ConfigConstants
