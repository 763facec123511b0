#pragma once
// ItemDataTableParser (module "Configs.ItemDataTableParser"): `parse(raw)`
// turns the raw catalogue of ItemData into the item catalogue, the global
// `GameItemsData`:
//   vehicle, weapon, sideweapon, magnet, repair  type -> {item id -> item}
//   allItems                                     item id -> item
//   unlockablesByExpLevel                        type -> list by experience level of lists of items
//   getEquippedItemLookupTable, getUnlockedItemLookupTable, getNotViewedItemLookupTable
//   getEquipped, getUnlocked, getNotViewed       called on the catalogue with a type
// An item is a lazy table: `name` (its id), `type` and `pretty` are plain;
// `upgradable`, `unlockable`, `equippable` and `viewable` are built on their
// first read and kept. Parsing then unlocks and views every free item whose
// "expLevel" the player's level reaches.
#include "engine/core/Value.hpp"

namespace ItemDataTableParser {

inline constexpr const char* kModulePath = "Configs.ItemDataTableParser";

nk::TablePtr parse(const nk::TablePtr& raw);

nk::Value moduleValue();

}  // namespace ItemDataTableParser
