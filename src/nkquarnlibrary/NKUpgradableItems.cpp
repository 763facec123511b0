/*
 * Works out an item's level from purchases and hands out a record describing that level. Nothing
 * is stored here: getCurrentLevelForItem asks the product catalogue afresh on each call,
 * getItemLevel builds the record, and getItem chains the two. A missing item passes through as an
 * empty result.
 */
#include "nkquarnlibrary/NKUpgradableItems.hpp"

#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKUpgradableItems {

namespace {
nk::TablePtr levelsOf(const nk::TablePtr& itemInfo) {
    nk::Value levels = itemInfo->get("levels");
    return levels.isTable() ? levels.asTable() : nk::Table::make();
}
nk::TablePtr tableArg(const nk::Values& a, std::size_t i) {
    const nk::Value& v = nk::arg(a, i);
    return v.isTable() ? v.asTable() : nullptr;
}
nk::Value orNil(const nk::TablePtr& t) { return t ? nk::Value(t) : nk::Value(); }
}  // namespace

std::optional<std::pair<int, int>> getCurrentLevelForItem(const nk::TablePtr& itemInfo) {
    if (!itemInfo) return std::nullopt;
    auto levels = levelsOf(itemInfo);
    int count = static_cast<int>(levels->length());
    // The search runs from the top down, so gaps do not matter: with the products of levels 1 and
    // 3 bought but not 2, the level is 3.
    for (int level = count; level >= 1; --level) {
        auto product = NKProducts::getProduct(levels->get(level)["product"].asString(""));
        if (product && NKProducts::alreadyBoughtProduct(product)) return std::pair{level, count};
    }
    // With nothing bought the item counts as level 1. An item without levels gives (1, 0), and
    // getItem then returns null because record 1 does not exist.
    return std::pair{1, count};
}

nk::TablePtr getItemLevel(const nk::TablePtr& itemInfo, int level) {
    if (!itemInfo) return nullptr;
    auto levels = levelsOf(itemInfo);
    nk::Value record = levels->get(level);
    if (!record.isTable()) return nullptr;
    // The three fields go on a copy, replacing any of the same name there.
    auto copy = NKTable::copy(record.asTable());
    copy->set("name", itemInfo);
    copy->set("currentLevel", level);
    copy->set("maxLevel", static_cast<double>(levels->length()));
    return copy;
}

nk::TablePtr getItem(const nk::TablePtr& itemInfo) {
    auto current = getCurrentLevelForItem(itemInfo);
    return current ? getItemLevel(itemInfo, current->first) : nullptr;
}

nk::Value moduleValue() {
    return nk::Table::record(
        {{"getCurrentLevelForItem", nk::makeFunction([](const nk::Values& a) {
              auto current = getCurrentLevelForItem(tableArg(a, 0));
              return current ? nk::Values{current->first, current->second} : nk::Values{};
          }, "getCurrentLevelForItem")},
         {"getItemLevel", nk::makeFunction1([](const nk::Values& a) {
              return orNil(getItemLevel(tableArg(a, 0), nk::arg(a, 1).asInt()));
          }, "getItemLevel")},
         {"getItem", nk::makeFunction1([](const nk::Values& a) { return orNil(getItem(tableArg(a, 0))); },
                                       "getItem")}});
}

}  // namespace NKUpgradableItems
