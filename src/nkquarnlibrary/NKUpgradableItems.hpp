#pragma once
// NKUpgradableItems: items levelled through one product per level. An item
// information record is {levels = {level record, ...}}, each level record
// holding `product` (a catalogue product name) and that level's fields; the
// item's level is the highest one whose product is already bought.
#include <optional>
#include <utility>

#include "engine/core/Value.hpp"

namespace NKUpgradableItems {

// (level, number of levels); nothing without an item information record.
std::optional<std::pair<int, int>> getCurrentLevelForItem(const nk::TablePtr& itemInfo);
// A copy of the level record with `name` = the item information record,
// `currentLevel` and `maxLevel`; null without an item record or such a level.
nk::TablePtr getItemLevel(const nk::TablePtr& itemInfo, int level);
// getItemLevel of the item's current level.
nk::TablePtr getItem(const nk::TablePtr& itemInfo);

nk::Value moduleValue();

}  // namespace NKUpgradableItems
