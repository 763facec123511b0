#include "Screens/ItemUpgrades.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"

namespace ItemUpgrades {

namespace {

NKUpgradables::UpgradablePtr upgradableOf(const nk::Value& item) { return item["upgradable"].as<NKUpgradables::Upgradable>(); }

nk::TablePtr allItems() {
    nk::Value items = nk::rt().global("GameItemsData")["allItems"];
    return items.isTable() ? items.asTable() : nk::Table::make();
}

}  // namespace

void resetUpgrades() {
    for (const auto& [id, item] : allItems()->entries()) {
        if (auto upgradable = upgradableOf(item)) upgradable->resetLevel();
    }
}

void setUpgrades(const std::vector<std::pair<std::string, int>>& upgrades) {
    resetUpgrades();
    auto items = allItems();
    for (const auto& [id, times] : upgrades) {
        auto upgradable = upgradableOf(items->get(id));
        for (int i = 0; upgradable && i < times; ++i) upgradable->upgrade("currency");
    }
}

int levelOf(const std::string& itemId) {
    auto upgradable = upgradableOf(allItems()->get(itemId));
    return upgradable ? upgradable->getLevel() : 0;
}

}  // namespace ItemUpgrades
