/*
 * Tracks which items the player has yet to look at. The saved set names the items not viewed, so
 * an id that was never entered counts as viewed, and viewing an item takes its id out. The
 * catalogue lookup reads the same set through the slot table that prepare installs.
 */
#include "Configs/ItemViewableParser.hpp"

#include "Configs/SavedGamesDB.hpp"
#include "nkquarnlibrary/NKLazyTable.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ItemViewableParser {

// The change is saved before the notification, so a listener that asks again gets the new state.
void Viewable::view() const {
    changeSet(false);
    notify("viewed");
}

void Viewable::unView() const {
    changeSet(true);
    notify("unViewed");
}

void prepare(const nk::TablePtr& catalogue, const nk::TablePtr& raw) {
    catalogue->set("getNotViewedItemLookupTable", NKTable::copy(raw->get("notViewedSaveDBKeys").asTable()));
    catalogue->set("getNotViewed", nk::Value(nk::makeFunction1([](const nk::Values& a) {
        nk::Value c = nk::arg(a, 0);
        return nk::Value(getNotViewed(c.isTable() ? c.asTable() : nullptr, nk::arg(a, 1).asString("")));
    }, "GameItemsData.getNotViewed")));
}

void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId) {
    if (!record.isTable()) return;
    // Held weakly because the item owns this closure through its "viewable" field.
    std::weak_ptr<nk::Table> weakItem = item;
    nk::TablePtr configuration = NKTable::copy(record.asTable());
    item->set("viewable", NKLazyTable::thunk([weakItem, itemId, configuration]() {
        return nk::Value(std::make_shared<Viewable>(weakItem.lock(), itemId, NKTable::copy(configuration)));
    }));
}

nk::TablePtr getNotViewed(const nk::TablePtr& catalogue, const std::string& type) {
    std::string slot = ItemPart::slotOf(catalogue, "getNotViewedItemLookupTable", type);
    // A type without a slot gives an empty table, not null, so callers can go through it directly.
    if (slot.empty()) return nk::Table::make();
    return ItemPart::itemsOf(catalogue, type, ItemPart::setIn(SavedGamesDB::getCurrentSavedGame(), slot));
}

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace ItemViewableParser
