/*
 * Reads and rewrites the upgrade levels of the item catalogue held in the global `GameItemsData`,
 * passing over entries without an `upgradable`. setUpgrades climbs from level 1 one `upgrade` call
 * at a time, while restoreLevels sets each level directly and then saves. The map from levels()
 * can be kept and handed to restoreLevels() later, as both key it by item id.
 */
#include "Screens/ItemUpgrades.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"

namespace ItemUpgrades {

namespace {

NKUpgradables::UpgradablePtr upgradableOf(const nk::Value& item) { return item["upgradable"].as<NKUpgradables::Upgradable>(); }

// A catalogue that is missing or not a table gives a new empty one, so the loops simply find
// nothing.
nk::TablePtr allItems() {
    nk::Value items = nk::rt().global("GameItemsData")["allItems"];
    return items.isTable() ? items.asTable() : nk::Table::make();
}

// Every item of the catalogue back to level 1.
void resetUpgrades() {
    for (const auto& [id, item] : allItems()->entries()) {
        if (auto upgradable = upgradableOf(item)) upgradable->resetLevel();
    }
}

}  // namespace

void setUpgrades(const std::vector<std::pair<std::string, int>>& upgrades) {
    resetUpgrades();
    auto items = allItems();
    for (const auto& [id, times] : upgrades) {
        auto upgradable = upgradableOf(items->get(id));
        // The null test is part of the loop condition, so an item without an upgrade is passed
        // over, and a count of 0 leaves it at level 1.
        for (int i = 0; upgradable && i < times; ++i) upgradable->upgrade("currency");
    }
}

int levelOf(const std::string& itemId) {
    auto upgradable = upgradableOf(allItems()->get(itemId));
    return upgradable ? upgradable->getLevel() : 0;
}

std::map<std::string, int> levels() {
    std::map<std::string, int> found;
    for (const auto& [id, item] : allItems()->entries()) {
        if (auto upgradable = upgradableOf(item)) found[id.asString("")] = upgradable->getLevel();
    }
    return found;
}

bool restoreLevels(const std::map<std::string, int>& levels) {
    // The walk follows the catalogue, not the map, so ids in `levels` that the catalogue lacks are
    // ignored.
    for (const auto& [id, item] : allItems()->entries()) {
        auto upgradable = upgradableOf(item);
        if (!upgradable) continue;
        auto given = levels.find(id.asString(""));
        upgradable->setLevel(given == levels.end() ? 1 : given->second);
    }
    return NKProducts::save();
}

}  // namespace ItemUpgrades
