#pragma once
// ConfigTexts (module "Configs.ConfigTexts"): the game's texts of items and
// credits: `creditNames` (credit -> name), `itemNames` (item id -> name lines;
// joined with a blank they are the item's shown name), `itemDescriptions`
// (item id -> one to three lines) and `upgradeDescriptions`.
#include "engine/core/Value.hpp"

namespace ConfigTexts {

inline constexpr const char* kModulePath = "Configs.ConfigTexts";

nk::TablePtr build();
// The module's record.
nk::TablePtr texts();

}  // namespace ConfigTexts
