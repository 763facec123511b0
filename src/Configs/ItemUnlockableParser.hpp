#pragma once
// ItemUnlockableParser (module "Configs.ItemUnlockableParser"): the
// unlockable part of a catalogue item: whether the item is unlocked, kept in
// the saved game's set "unlocked_" + type + "s", from which player level it
// may be unlocked, and its unlock product (the item id + "Unlock", charged
// the unlock price). Buying that product through the shop unlocks and views
// the item; nothing else charges for an unlock.
#include <string>

#include "Configs/ItemPart.hpp"

namespace ItemUnlockableParser {

inline constexpr const char* kModulePath = "Configs.ItemUnlockableParser";

class Unlockable : public ItemPart::Part {
public:
    // Builds the unlock product and listens for its purchase while it lives.
    static std::shared_ptr<Unlockable> create(const nk::TablePtr& item, const std::string& key,
                                              const nk::TablePtr& configuration);
    Unlockable(const nk::TablePtr& item, std::string key, nk::TablePtr configuration);
    std::string typeName() const override { return "ItemUnlockable"; }

    // {credit name = quantity}; empty for a free item.
    nk::TablePtr price() const;
    bool isFree() const;
    const nk::TablePtr& product() const { return product_; }
    bool hasExpLevelToUnlock() const;
    bool isUnlocked() const { return inSet(); }
    // True when it was already unlocked (then nothing is written or sent).
    bool unlock() const;

private:
    nk::TablePtr product_;
    nk::FunctionPtr onPurchase_;
};

// Copies `unlockSaveDBKeys` into `getUnlockedItemLookupTable`, installs
// `getUnlocked` and starts `unlockablesByExpLevel` empty.
void prepare(const nk::TablePtr& catalogue, const nk::TablePtr& raw);
// Enters the item in the type's level list at its "expLevel" (a whole number
// from 1, or start-up stops naming the item) and attaches the deferred part.
void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId,
           const nk::TablePtr& levelList);
// Id -> item of every id in the type's unlocked set (empty without a slot).
nk::TablePtr getUnlocked(const nk::TablePtr& catalogue, const std::string& type);

nk::Value moduleValue();

}  // namespace ItemUnlockableParser
