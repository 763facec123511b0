/*
 * Stores per-item flags as sets of ids, one set per slot, in the current saved game. A change
 * reads the set, edits it, puts it back and saves, while the catalogue lookups read the same sets
 * and turn ids into items.
 */
#include "Configs/ItemPart.hpp"

#include "Configs/SavedGamesDB.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace ItemPart {

Part::Part(const nk::TablePtr& item, std::string key, nk::TablePtr configuration)
    : item_(item), key_(std::move(key)), configuration_(std::move(configuration)) {}

bool Part::inSet() const { return setIn(SavedGamesDB::getCurrentSavedGame(), slot())->get(key_).truthy(); }

void Part::changeSet(bool present) const {
    auto game = SavedGamesDB::getCurrentSavedGame();
    auto set = setIn(game, slot());
    // Setting nil removes the id, so the set only keeps ids that are present.
    set->set(key_, present ? nk::Value(true) : nk::Value());
    // Needed for an unset slot: setIn then returns a new table the game does not hold yet.
    game->set(slot(), set);
    game->save();
}

void Part::notify(const char* phase) const {
    NKNotification::defaultCenter().notify(nk::Table::list({"kItem", phase}), {nk::Value(item())});
}

nk::TablePtr setIn(const RecordPersistence::RecordPtr& game, const std::string& slot) {
    nk::Value set = game->get(slot);
    return set.isTable() ? set.asTable() : nk::Table::make();
}

std::string slotOf(const nk::TablePtr& catalogue, const char* tableName, const std::string& type) {
    return catalogue ? catalogue->get(tableName)[type].asString("") : "";
}

nk::TablePtr itemsOf(const nk::TablePtr& catalogue, const std::string& type, const nk::TablePtr& ids) {
    auto items = nk::Table::make();
    nk::Value byId = catalogue->get(type);
    for (const auto& [id, member] : ids->entries()) {
        // An id missing from the catalogue yields nil and so adds no entry.
        if (member.truthy()) items->set(id, byId[id]);
    }
    return items;
}

}  // namespace ItemPart
