/*
 * Builds the catalogue as one table keyed by product name, using two small helpers to keep the
 * records in one shape. Entries bought in the store pair purchaseCredits with a productId, while
 * an entry paid from the player's credits has chargeCredits instead.
 */
#include "NKConfig/NKProductsConfig.hpp"

#include "NKConfig.hpp"

namespace NKProductsConfig {

namespace {

using nk::Table;

// Returns a list even for a single credit: credits("kCreditNoAds", 1) gives {{name =
// "kCreditNoAds", quantity = 1}}.
nk::Value credits(const char* name, double quantity) {
    return Table::list({Table::record({{"name", name}, {"quantity", quantity}})});
}

// A consumable pack of one credit, sold through the store.
nk::Value pack(const char* credit, double quantity, const char* storeId) {
    return Table::record({{"purchaseCredits", credits(credit, quantity)}, {"productId", storeId}, {"consumable", true}});
}

}  // namespace

nk::Value build() {
    using namespace NKConfig;
    // The revive costs 10 hard credits and has no productId. Removing ads is the one entry that is
    // not consumable.
    return Table::record(
        {{"kProductRevive", Table::record({{"chargeCredits", credits("kCreditHardCurrency", 10)}, {"consumable", true}})},
         {"kProductRemoveAds", Table::record({{"purchaseCredits", credits("kCreditNoAds", 1)},
                                              {"productId", kStoreIdRemoveAds},
                                              {"consumable", false}})},
         {"kProductSoftCurrencyPack1", pack("kCreditSoftCurrency", 2000, kStoreIdSoftCurrencyPack1)},
         {"kProductSoftCurrencyPack2", pack("kCreditSoftCurrency", 6000, kStoreIdSoftCurrencyPack2)},
         {"kProductSoftCurrencyPack3", pack("kCreditSoftCurrency", 15000, kStoreIdSoftCurrencyPack3)},
         {"kProductSoftCurrencyPack4", pack("kCreditSoftCurrency", 40000, kStoreIdSoftCurrencyPack4)},
         {"kProductHardCurrencyPack1", pack("kCreditHardCurrency", 20, kStoreIdHardCurrencyPack1)},
         {"kProductHardCurrencyPack2", pack("kCreditHardCurrency", 60, kStoreIdHardCurrencyPack2)},
         {"kProductHardCurrencyPack3", pack("kCreditHardCurrency", 150, kStoreIdHardCurrencyPack3)},
         {"kProductHardCurrencyPack4", pack("kCreditHardCurrency", 400, kStoreIdHardCurrencyPack4)}});
}

}  // namespace NKProductsConfig
