/*
 * Turns a record of parallel per-level lists into an upgrade with one entry per level. The lists
 * are checked while parsing, so an unusable record leaves the item without the field, and the
 * conversion itself waits until the part is needed.
 */
#include "Configs/ItemUpgradableParser.hpp"

#include "nkquarnlibrary/NKLazyTable.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"

namespace ItemUpgradableParser {

namespace {

// Anything that is not a table counts as 0 entries, so a plain value beside the lists makes the
// lengths differ.
std::size_t entryCount(const nk::Value& list) { return list.isTable() ? list.asTable()->entries().size() : 0; }

// Entry i of a per-level list: position i, or the key "i" written as text.
nk::Value entry(const nk::Value& list, int i) {
    nk::Value v = list[static_cast<double>(i)];
    return v.isNil() ? list[std::to_string(i)] : v;
}

// Nested tables are copied so the configuration shares none of them with the raw record.
nk::Value copied(const nk::Value& v) { return v.isTable() ? nk::Value(NKTable::copy(v.asTable())) : v; }

// Turns lists by field into records by level: {price = {100, 200}, damage = {5, 8}} gives maxLevel
// 2, and level 2 becomes {chargeCredits = {currency = 200}, info = {damage = 8}}.
nk::TablePtr configurationOf(const nk::TablePtr& record, int levels) {
    auto configuration = nk::Table::record({{"maxLevel", levels}});
    for (int i = 1; i <= levels; ++i) {
        auto info = nk::Table::make();
        for (const auto& [key, list] : record->entries()) {
            if (key != nk::Value("price")) info->set(key, copied(entry(list, i)));
        }
        configuration->set(static_cast<double>(i),
                           nk::Table::record({{"chargeCredits",
                                               nk::Table::record({{"currency", copied(entry(record->get("price"), i))}})},
                                              {"info", info}}));
    }
    return configuration;
}

}  // namespace

// A price of 3 entries beside a list of 2 gives 0, as does an empty price, and parse takes 0 as no
// upgrade.
int levelsOf(const nk::Value& record) {
    if (!record.isTable() || !record["price"].isTable()) return 0;
    std::size_t n = entryCount(record["price"]);
    for (const auto& [key, list] : record.asTable()->entries()) {
        if (entryCount(list) != n) return 0;
    }
    return static_cast<int>(n);
}

void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId) {
    int levels = levelsOf(record);
    if (levels == 0) return;
    std::weak_ptr<nk::Table> weakItem = item;
    nk::TablePtr raw = NKTable::copy(record.asTable());
    item->set("upgradable", NKLazyTable::thunk([weakItem, itemId, raw, levels]() {
        auto upgrade = NKUpgradables::newUpgradable(itemId + "Upgradable", configurationOf(raw, levels));
        upgrade->setItem(weakItem.lock());
        return nk::Value(upgrade);
    }));
}

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace ItemUpgradableParser
