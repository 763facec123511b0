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

#include "engine/core/CheckedNumber.hpp"
#include "engine/core/Value.hpp"

namespace ItemData {

inline constexpr const char* kModulePath = "Configs.ItemData";
inline constexpr const char* kFileName = "assets/ItemData.json";

// The numbers of the item records, by field, each with its default and range
// (a per-level list has each entry checked). A value outside keeps the default
// with one warning naming the file and the field, as
// "kWeaponFlameUpgradable.damage[3]". The ranges keep a run's work bounded: at
// most 8 drones, shots at least 20 ms apart.
inline constexpr nk::NumberField kNumberFields[] = {
    {"price", 0, {0, 10000000, true}},
    {"normalHp", 100, {1, 100000}},    {"obstacleHp", 1, {1, 100, true}},
    {"magnetRadius", 40, {0, 1000}},   {"collisionDamage", 10, {0, 100000}},
    {"damage", 1, {0, 10000}},         {"damage2x", 1, {0, 10000}},
    {"shootDelay", 200, {20, 60000}},  {"shootDelay2x", 200, {20, 60000}},
    {"lifeTime", 0.05, {0, 10}},       {"lifeTime2x", 0.05, {0, 10}},
    {"amount", 1, {0, 8, true}},       {"radius", 40, {0, 1000}},
    {"radius2x", 40, {0, 1000}},       {"hpFactor", 0.25, {0, 1}},
};
// The item types that have save slots.
inline constexpr const char* kSlotTypes[] = {"vehicle", "weapon", "sideweapon"};

// The credit a type's unlocks and upgrades are paid in.
std::string unlockCredit(const std::string& type);
std::string upgradeCredit(const std::string& type);

void load();
nk::TablePtr newItemData();
// The raw catalogue of an item data file's record, as `new()` builds it.
nk::TablePtr itemDataOf(const nk::TablePtr& file);

nk::Value moduleValue();

}  // namespace ItemData
