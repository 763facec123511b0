#pragma once
// NKProductsDB (module "nkquarnlibrary.NKProductsDB"): the product catalogue
// kept as rows of the table `product` in NKDB's "data.db", each row with its
// own purchase count. Loading it binds the global `NKProducts` to its own
// operations, so a build loads it or NKProducts, never both; this game loads
// NKProducts.
//
// A product is either a `Product` object (a row; the record class declared
// through RecordPersistence) or a temporary product: a plain record added
// while the app runs (`addNewProduct`), looked up before the table and never
// stored. Both carry the product methods (`alreadyBoughtProduct`,
// `purchasedCreditsOfType`, `chargedCreditsOfType`, `hasEnoughChargedCredits`,
// `canBuyProductWithCredits`, `productIsCreditPurchaseable`, `productIsIAP`,
// `quantityChargeCredit`), each called with the product first; the module's
// questions ask the product's own method.
//
// Unlike NKProducts, a product without purchase credits counts as bought,
// and there is no selling, refunding or resetting.
#include <string>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"

namespace NKProductsDB {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKProductsDB";

// Declares `Product` on "data.db", creates the table when missing, closes the
// connection on "applicationExit" and binds the global `NKProducts`.
void load();
const RecordPersistence::RecordClassPtr& productClass();

// A Product object, a temporary product record, or nothing.
nk::Value getProduct(const std::string& name);
nk::Value getProductForId(const std::string& storeId);
// Store ids of the temporary products, then of the rows with a non-empty one.
nk::TablePtr getIAPProductsList();

bool alreadyBoughtProduct(const nk::Value& product);
bool canBuyProductWithCredits(const nk::Value& product);
bool hasEnoughChargedCredits(const nk::Value& product);
bool productIsIAP(const nk::Value& product);
bool productIsCreditPurchaseable(const nk::Value& product);
// The quantity of the credit in the charge list, or false.
nk::Value quantityChargeCredit(const nk::Value& product, const std::string& credit);
double purchasedCreditsOfType(const nk::Value& product, const std::string& credit);
double chargedCreditsOfType(const nk::Value& product, const std::string& credit);

// Attaches the product methods to the record; they answer from a Product
// object built from the record's values as they are now (type-checked by the
// record class), so later changes to the record are not seen.
void addProductFunctions(const nk::TablePtr& record);
// A deep copy of the record, with the methods, becomes the temporary product
// of its name (which must be text), replacing one of that name.
void addNewProduct(const nk::TablePtr& record);
// One row per entry of a table of products by name (shaped like
// NKProductsConfig), purchase count 0. Rows of the same name are not checked.
void createDB(const nk::TablePtr& productsByName);

// The product's `purchaseCount`, 0 when none.
int getPurchaseCount(const nk::Value& product);
// Charges (unless fromIAP), grants and raises the purchase count; a row is
// saved, a temporary product keeps its count on its record only.
void buyProduct(const nk::Value& product, bool fromIAP = false);
void purchaseCreditsForProduct(const nk::Value& product);
void chargeCreditsForProduct(const nk::Value& product);

nk::Value moduleValue();

}  // namespace NKProductsDB
