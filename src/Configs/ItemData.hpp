#pragma once
// ItemData (module "Configs.ItemData"): loading it reads the item data file
// "assets/ItemData.json" of the resource directory once. `new()` brings every
// item of the item index (ConfigConstants' `googleTagsManagerItemsIndex`)
// into the raw catalogue: per item id {type, pretty, upgradable} and, for the
// types with save slots, also {equippable, unlockable, viewable}, each a deep
// copy with prices turned into credit records and slot names set; beside
// them the slot maps `equipSaveDBKeys`, `unlockSaveDBKeys` and
// `notViewedSaveDBKeys` (type -> column of the saved game).
//
// Start-up needs the file, an unlock record (id + "Unlockable") for each item
// with save slots, an upgrade record (id + "Upgradable") with a "price" list
// for every item, and a name in ConfigTexts for every item: without one of
// them `new()` stops naming what is missing.
#include <string>

#include "engine/core/Value.hpp"

namespace ItemData {

inline constexpr const char* kModulePath = "Configs.ItemData";
inline constexpr const char* kFileName = "assets/ItemData.json";
// The item types that have save slots.
inline constexpr const char* kSlotTypes[] = {"vehicle", "weapon", "sideweapon"};

// The credit a type's unlocks and upgrades are paid in.
std::string unlockCredit(const std::string& type);
std::string upgradeCredit(const std::string& type);

void load();
nk::TablePtr newItemData();

nk::Value moduleValue();

}  // namespace ItemData
