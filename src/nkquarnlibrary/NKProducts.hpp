#pragma once
// NKProducts (module and global; the library also binds it as NKProductManager):
// the product catalogue. Its entries come from NKProductsConfig; a product is
// a record {name, purchaseCredits, extraCredits, chargeCredits, productId,
// consumable, disableAnalytics, limitRestore} whose credit lists hold entries
// {name, quantity}. Any record given the product operations can be bought and
// counted, catalogue entry or not.
//
// Purchase and selling counts by product name live in "NKProductsFile.json"
// in the documents directory: read at load, written whole after every change
// and again before the app goes away (suspend and exit).
#include <string>

#include "engine/core/Value.hpp"

namespace NKProducts {

inline constexpr const char* kFileName = "NKProductsFile.json";

void load();

// The catalogue's own entry (name set, operations attached), or null. Stops
// without NKProductsConfig, as do the other catalogue walks.
nk::TablePtr getProduct(const std::string& name);
nk::TablePtr getProductForId(const std::string& storeId);
// The store ids of the catalogue's store products.
nk::TablePtr getIAPProductsList();
bool hasNonConsumableIAP();
// Puts the record into the catalogue under its name.
void addNewProduct(const nk::TablePtr& product);
// Attaches the product operations as function fields, each called with the
// record first.
void addProductFunctions(const nk::TablePtr& product);

// Charges (unless fromIAP), grants, counts and saves; checks nothing.
void buyProduct(const nk::TablePtr& product, bool fromIAP = false);
// Gives the charge back and takes the purchase credits back (a refund also the
// extra credits); counts a sale.
void sellProduct(const nk::TablePtr& product);
void refundProduct(const nk::TablePtr& product);
void purchaseCreditsForProduct(const nk::TablePtr& product);
void chargeCreditsForProduct(const nk::TablePtr& product);

int getPurchaseCount(const nk::TablePtr& product);
int getSellingCount(const nk::TablePtr& product);
void resetPurchaseCount(const nk::TablePtr& product);
// Sets the purchase count outright (nothing charged, granted or sent) and saves.
void setPurchaseCount(const nk::TablePtr& product, int count);

bool alreadyBoughtProduct(const nk::TablePtr& product);
bool canBuyProductWithCredits(const nk::TablePtr& product);
bool hasEnoughChargedCredits(const nk::TablePtr& product);
bool hasPurchasedCredits(const nk::TablePtr& product);
bool hasExtraCredits(const nk::TablePtr& product);
bool productIsIAP(const nk::TablePtr& product);
bool productIsCreditPurchaseable(const nk::TablePtr& product);
// The quantity of the credit in the charge list, or false.
nk::Value quantityChargeCredit(const nk::TablePtr& product, const std::string& credit);
// The first purchase entry's quantity of the credit, else the first extra one's, else 0.
double purchasedCreditsOfType(const nk::TablePtr& product, const std::string& credit);
// The first charge entry's quantity of the credit, else 0.
double chargedCreditsOfType(const nk::TablePtr& product, const std::string& credit);

// The counts as they stand, by product name.
const nk::TablePtr& purchaseCounts();
bool save();

nk::Value moduleValue();

}  // namespace NKProducts
