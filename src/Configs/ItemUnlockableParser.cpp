/*
 * Lets an item be unlocked either directly or by buying its product, and records the result in a
 * set of ids in the saved game. At parse time the item is entered in a list by player level, while
 * its part, with product and purchase listener, is built later on demand. A purchase is therefore
 * only heard by parts that have been built and are still alive.
 */
#include "Configs/ItemUnlockableParser.hpp"

#include <cmath>

#include "Configs/ItemViewableParser.hpp"
#include "Configs/PlayerLevelManagerConfig.hpp"
#include "Configs/SavedGamesDB.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKLazyTable.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKPlayerLevelManager.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKShop.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ItemUnlockableParser {

// Turns the price map into a list of charges: for item id "x" and price {c = 5} the product is
// "xUnlock" with the single charge {name = c, quantity = 5}. A free item gets an empty list.
Unlockable::Unlockable(const nk::TablePtr& item, std::string key, nk::TablePtr configuration)
    : Part(item, std::move(key), std::move(configuration)) {
    auto charges = nk::Table::make();
    for (const auto& [credit, quantity] : price()->entries()) {
        charges->append(nk::Table::record({{"name", credit}, {"quantity", quantity}}));
    }
    product_ = nk::Table::record({{"name", this->key() + "Unlock"}, {"chargeCredits", charges}, {"consumable", false}});
    NKProducts::addProductFunctions(product_);
}

std::shared_ptr<Unlockable> Unlockable::create(const nk::TablePtr& item, const std::string& key,
                                               const nk::TablePtr& configuration) {
    // The listener needs a shared pointer to the finished part, which a constructor cannot supply,
    // so parts that must react to purchases have to be made here.
    auto made = std::make_shared<Unlockable>(item, key, configuration);
    // The part is the observer, held weakly.
    made->onPurchase_ = NKNotification::defaultCenter().registerListener(
        NKShop::kNotificationDidBuy, nk::Value(made), [](const nk::Values& a) {
            auto part = nk::arg(a, 0).as<Unlockable>();
            // Each living part hears of every purchase, so the product name picks out its own.
            if (part && nk::arg(a, 2)["name"] == part->product_->get("name")) {
                part->unlock();
                if (auto viewable = ItemPart::partOf<ItemViewableParser::Viewable>(part->item(), "viewable")) {
                    viewable->view();
                }
            }
            return nk::Values{};
        });
    return made;
}

nk::TablePtr Unlockable::price() const {
    nk::Value p = configuration()->get("price");
    return p.isTable() ? p.asTable() : nk::Table::make();
}

bool Unlockable::isFree() const { return price()->entries().empty(); }

bool Unlockable::hasExpLevelToUnlock() const {
    auto manager = NKPlayerLevelManager::newManager(PlayerLevelManagerConfig::config());
    // Compares with the level at the moment of the call; a record without "expLevel" counts as 0.
    return configuration()->get("expLevel").asNumber(0) <= manager->getLevel();
}

bool Unlockable::unlock() const {
    // Returning early keeps a repeated unlock from saving and notifying again.
    if (inSet()) return true;
    changeSet(true);
    notify("unlocked");
    return false;
}

void prepare(const nk::TablePtr& catalogue, const nk::TablePtr& raw) {
    catalogue->set("getUnlockedItemLookupTable", NKTable::copy(raw->get("unlockSaveDBKeys").asTable()));
    catalogue->set("getUnlocked", nk::Value(nk::makeFunction1([](const nk::Values& a) {
        nk::Value c = nk::arg(a, 0);
        return nk::Value(getUnlocked(c.isTable() ? c.asTable() : nullptr, nk::arg(a, 1).asString("")));
    }, "GameItemsData.getUnlocked")));
    catalogue->set("unlockablesByExpLevel", nk::Table::make());
}

void parse(const nk::TablePtr& item, const nk::Value& record, const std::string& itemId,
           const nk::TablePtr& levelList) {
    if (!record.isTable()) return;
    nk::Value expLevel = record["expLevel"];
    double level = expLevel.asNumber(0);
    // Refuses 0, 2.5 and 1000001 alike; the upper bound also limits how many empty levels the loop
    // below can add.
    if (!expLevel.isNumber() || level < 1 || level != std::floor(level) || level > 1e6) {
        nk::stop("ItemUnlockableParser", "parse",
                 itemId + " needs a whole \"expLevel\" from 1 (got " + expLevel.toString() + ")");
    }
    // Keeps the list free of gaps: with 2 levels present and an item at level 5, empty lists are
    // added for 3, 4 and 5. An item at a level already present adds none.
    for (double l = static_cast<double>(levelList->length()) + 1; l <= level; ++l) levelList->set(l, nk::Table::make());
    // Done at once rather than in the deferred part, so the level list is complete without
    // building a part.
    levelList->get(level).asTable()->append(item);

    std::weak_ptr<nk::Table> weakItem = item;
    nk::TablePtr configuration = NKTable::copy(record.asTable());
    item->set("unlockable", NKLazyTable::thunk([weakItem, itemId, configuration]() {
        return nk::Value(Unlockable::create(weakItem.lock(), itemId, NKTable::copy(configuration)));
    }));
}

nk::TablePtr getUnlocked(const nk::TablePtr& catalogue, const std::string& type) {
    std::string slot = ItemPart::slotOf(catalogue, "getUnlockedItemLookupTable", type);
    if (slot.empty()) return nk::Table::make();
    return ItemPart::itemsOf(catalogue, type, ItemPart::setIn(SavedGamesDB::getCurrentSavedGame(), slot));
}

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace ItemUnlockableParser
