#pragma once
// ItemEquippableParser (module "Configs.ItemEquippableParser"): the
// equippable part of a catalogue item: which item of its type is equipped,
// kept in the saved game's slot "equipped_" + type.
#include <string>
#include <utility>

#include "Configs/ItemPart.hpp"

namespace ItemEquippableParser {

inline constexpr const char* kModulePath = "Configs.ItemEquippableParser";

class Equippable : public ItemPart::Part {
public:
    using Part::Part;
    std::string typeName() const override { return "ItemEquippable"; }
    bool isEquipped() const;
    // Puts the item in its type's slot, then views it, unlocks it and
    // notifies {"kItem", "equipped"}.
    void equip();
};

// Copies `equipSaveDBKeys` into `getEquippedItemLookupTable` and installs `getEquipped`.
void prepare(const nk::TablePtr& catalogue, const nk::TablePtr& raw);
// Attaches the deferred part (nothing without a raw record).
void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId);
// The equipped item of a type and its id; nothing for a type without a slot,
// an empty slot, or an id the catalogue does not know (the id is then still given).
std::pair<nk::Value, std::string> getEquipped(const nk::TablePtr& catalogue, const std::string& type);

// The module's record; its loading loads the saved-games database.
nk::Value moduleValue();

}  // namespace ItemEquippableParser
