/*
 * Records which item of a type is in use as one id in a slot of the current saved game. Preparing
 * the catalogue gives it the type-to-slot table that later lookups read, so that has to come
 * before a lookup. Each item with a record gets a part that is built on demand and writes the same
 * slot the lookup reads.
 */
#include "Configs/ItemEquippableParser.hpp"

#include "Configs/ItemUnlockableParser.hpp"
#include "Configs/ItemViewableParser.hpp"
#include "Configs/SavedGamesDB.hpp"
#include "nkquarnlibrary/NKLazyTable.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ItemEquippableParser {

// The slot holds a single id, not a set, so equipping another item of the type replaces this one
// and no unequip step is needed.
bool Equippable::isEquipped() const { return SavedGamesDB::getCurrentSavedGame()->get(slot()) == nk::Value(key()); }

// The slot is saved before the other parts run, so listeners to "viewed" or "unlocked" already
// find the item equipped.
void Equippable::equip() {
    auto game = SavedGamesDB::getCurrentSavedGame();
    game->set(slot(), key());
    game->save();
    nk::TablePtr it = item();
    if (auto viewable = ItemPart::partOf<ItemViewableParser::Viewable>(it, "viewable")) viewable->view();
    if (auto unlockable = ItemPart::partOf<ItemUnlockableParser::Unlockable>(it, "unlockable")) unlockable->unlock();
    notify("equipped");
}

void prepare(const nk::TablePtr& catalogue, const nk::TablePtr& raw) {
    catalogue->set("getEquippedItemLookupTable", NKTable::copy(raw->get("equipSaveDBKeys").asTable()));
    catalogue->set("getEquipped", nk::Value(nk::makeFunction([](const nk::Values& a) {
        nk::Value c = nk::arg(a, 0);
        auto [item, id] = getEquipped(c.isTable() ? c.asTable() : nullptr, nk::arg(a, 1).asString(""));
        // An unknown id still comes back second, after a nil item; only an empty id returns no
        // values.
        return id.empty() ? nk::Values{} : nk::Values{item, id};
    }, "GameItemsData.getEquipped")));
}

void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId) {
    if (!record.isTable()) return;
    // The item holds this closure in its own field, so a strong pointer here would keep both alive
    // for good.
    std::weak_ptr<nk::Table> weakItem = item;
    nk::TablePtr configuration = NKTable::copy(record.asTable());
    item->set("equippable", NKLazyTable::thunk([weakItem, itemId, configuration]() {
        return nk::Value(std::make_shared<Equippable>(weakItem.lock(), itemId, NKTable::copy(configuration)));
    }));
}

std::pair<nk::Value, std::string> getEquipped(const nk::TablePtr& catalogue, const std::string& type) {
    std::string slot = ItemPart::slotOf(catalogue, "getEquippedItemLookupTable", type);
    if (slot.empty()) return {};
    nk::Value id = SavedGamesDB::getCurrentSavedGame()->get(slot);
    if (!id.isString()) return {};
    return {catalogue->get(type)[id], id.asString()};
}

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace ItemEquippableParser
