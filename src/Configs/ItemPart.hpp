#pragma once
// What the equippable, unlockable and viewable parts of a catalogue item
// share: the item (held weakly: the item holds its parts), its id, a copy of
// the raw part record, and the save slot of the current saved game it keeps
// its state in. Every slot operation fetches the saved game afresh and saves
// the whole row before it notifies {"kItem", <phase>} with the item.
#include <memory>
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"

namespace ItemPart {

class Part : public nk::Object {
public:
    Part(const nk::TablePtr& item, std::string key, nk::TablePtr configuration);
    nk::TablePtr item() const { return item_.lock(); }
    const std::string& key() const { return key_; }
    const nk::TablePtr& configuration() const { return configuration_; }
    std::string slot() const { return configuration_->get("slot").asString(""); }

protected:
    // Whether the slot's set in the current saved game holds the item's id.
    bool inSet() const;
    // Adds or removes the id in the slot's set and saves the row.
    void changeSet(bool present) const;
    void notify(const char* phase) const;

private:
    std::weak_ptr<nk::Table> item_;
    std::string key_;
    nk::TablePtr configuration_;
};

// The set stored in a slot of a saved game (an empty record when unset).
nk::TablePtr setIn(const RecordPersistence::RecordPtr& game, const std::string& slot);
// Reads a field of an item, building a deferred part; null when absent.
template <class T>
std::shared_ptr<T> partOf(const nk::Value& item, const char* field) {
    return item.isTable() ? item.asTable()->get(field).as<T>() : nullptr;
}
// The catalogue's lookup table `tableName` maps the type to its slot; "" when it has none.
std::string slotOf(const nk::TablePtr& catalogue, const char* tableName, const std::string& type);
// The items of `ids` (a set of ids) by id from the type's map of the catalogue.
nk::TablePtr itemsOf(const nk::TablePtr& catalogue, const std::string& type, const nk::TablePtr& ids);

}  // namespace ItemPart
