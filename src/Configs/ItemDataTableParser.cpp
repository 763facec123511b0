#include "Configs/ItemDataTableParser.hpp"

#include <algorithm>

#include "Configs/ItemEquippableParser.hpp"
#include "Configs/ItemUnlockableParser.hpp"
#include "Configs/ItemUpgradableParser.hpp"
#include "Configs/ItemViewableParser.hpp"
#include "Configs/PlayerLevelManagerConfig.hpp"
#include "Configs/SavedGamesDB.hpp"
#include "nkquarnlibrary/NKLazyTable.hpp"
#include "nkquarnlibrary/NKPlayerLevelManager.hpp"

namespace ItemDataTableParser {

namespace {

nk::TablePtr tableIn(const nk::TablePtr& parent, const nk::Value& key) {
    nk::Value t = parent->get(key);
    if (t.isTable()) return t.asTable();
    auto made = nk::Table::make();
    parent->set(key, made);
    return made;
}

void unlockFreeItems(const nk::TablePtr& catalogue) {
    int playerLevel = NKPlayerLevelManager::newManager(PlayerLevelManagerConfig::config())->getLevel();
    nk::Value slots = catalogue->get("getUnlockedItemLookupTable");
    for (const auto& [type, slot] : slots.asTable()->entries()) {
        nk::Value levels = catalogue->get("unlockablesByExpLevel")[type];
        if (!levels.isTable()) continue;
        int top = std::min(playerLevel, static_cast<int>(levels.asTable()->length()));
        for (int level = 1; level <= top; ++level) {
            nk::Value items = levels[static_cast<double>(level)];
            for (std::size_t i = 1; i <= items.asTable()->length(); ++i) {
                nk::Value item = items[static_cast<double>(i)];
                auto unlockable = ItemPart::partOf<ItemUnlockableParser::Unlockable>(item, "unlockable");
                if (!unlockable || !unlockable->isFree()) continue;
                unlockable->unlock();
                if (auto viewable = ItemPart::partOf<ItemViewableParser::Viewable>(item, "viewable")) viewable->view();
            }
        }
    }
}

}  // namespace

nk::TablePtr parse(const nk::TablePtr& raw) {
    auto catalogue = nk::Table::make();
    nk::TablePtr source = raw ? raw : nk::Table::make();
    for (const char* map : {"equipSaveDBKeys", "unlockSaveDBKeys", "notViewedSaveDBKeys"}) {
        if (!source->get(map).isTable()) source->set(map, nk::Table::make());
    }
    ItemUnlockableParser::prepare(catalogue, source);
    ItemEquippableParser::prepare(catalogue, source);
    ItemViewableParser::prepare(catalogue, source);
    auto all = nk::Table::make();
    nk::TablePtr byLevel = catalogue->get("unlockablesByExpLevel").asTable();
    for (const auto& [id, rawItem] : source->entries()) {
        if (!id.isString() || !rawItem["type"].isString()) continue;
        std::string itemId = id.asString();
        nk::Value type = rawItem["type"];
        nk::TablePtr levels = tableIn(byLevel, type);
        auto item = NKLazyTable::newLazyTable();
        tableIn(catalogue, type)->set(itemId, item);
        ItemUpgradableParser::parse(item, rawItem["upgradable"], itemId);
        ItemUnlockableParser::parse(item, rawItem["unlockable"], itemId, levels);
        ItemEquippableParser::parse(item, rawItem["equippable"], itemId);
        ItemViewableParser::parse(item, rawItem["viewable"], itemId);
        item->set("pretty", rawItem["pretty"]);
        item->set("type", type);
        item->set("name", itemId);
        all->set(itemId, item);
    }
    catalogue->set("allItems", all);
    SavedGamesDB::inOneTransaction([&catalogue] { unlockFreeItems(catalogue); });
    return catalogue;
}

nk::Value moduleValue() {
    return nk::Table::record({{"parse", nk::makeFunction1([](const nk::Values& a) {
                                   nk::Value raw = nk::arg(a, 0);
                                   return nk::Value(parse(raw.isTable() ? raw.asTable() : nullptr));
                               }, "ItemDataTableParser.parse")}});
}

}  // namespace ItemDataTableParser
