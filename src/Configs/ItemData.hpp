#pragma once
// ItemData (module "Configs.ItemData"): loading it reads "assets/ItemData.json"
// from the resource directory; `new()` returns the raw item records keyed by
// item name together with the save-slot key maps `equipSaveDBKeys`,
// `unlockSaveDBKeys` and `notViewedSaveDBKeys` (per item type).
#include "engine/core/Value.hpp"

namespace ItemData {

inline constexpr const char* kModulePath = "Configs.ItemData";
inline constexpr const char* kFileName = "assets/ItemData.json";
// The item types that have save slots.
inline constexpr const char* kSlotTypes[] = {"vehicle", "weapon", "sideweapon"};

void load();
nk::TablePtr newItemData();

nk::Value moduleValue();

}  // namespace ItemData
