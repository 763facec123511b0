#pragma once
// NKProductsDB-v1 (module "nkquarnlibrary.old.NKProductsDB-v1"): the first
// product catalogue kept in SQLite. Products are configured records (the
// global `configNKProducts`, or the module's own table when the app has none),
// which come first, or rows of the table `product` in NKDB's "data.db" as
// objects of the record class `Product` with six attributes. A table that is
// already there (the successor's, with its two extra columns) stays as it is.
//
// Whether a product is bought is read from the credit store alone: a
// non-consumable whose purchase credits are all non-zero (or that has none);
// a consumable never. Loading binds the globals `NKProducts` and `Product`.
#include <string>

#include "engine/core/Value.hpp"

namespace NKProductsDBV1 {

inline constexpr const char* kModulePath = "nkquarnlibrary.old.NKProductsDB-v1";

// Declares `Product`, makes the table when missing, closes the connection on
// "applicationExit" and binds `NKProducts`. A "data.db" that is no database
// stops with the record persistence's message.
void load();

// A configured product (with the product methods, rebuilt on every call), else
// the first row of that name or store id, else nothing.
nk::Value getProduct(const nk::Value& name);
nk::Value getProductForId(const nk::Value& storeId);
// The store ids of the rows that have a non-empty one, in the database's order.
nk::TablePtr getIAPProductsList();

// Installs the nine product methods on the record, answered by a `Product`
// object built from its values as they are now.
void addProductFunctions(const nk::TablePtr& record);
// Keeps the record itself among the configured products under its name.
void addNewProduct(const nk::TablePtr& record);
// A new row for every entry of a table of products by name.
void createDB(const nk::TablePtr& productsByName);

// By credits, only when the credit store holds every charge: charges, then
// grants, and answers true; otherwise changes nothing and answers false.
// `fromIAP` grants without charging.
bool buyProduct(const nk::Value& product, bool fromIAP = false);
void purchaseCreditsForProduct(const nk::Value& product);
void chargeCreditsForProduct(const nk::Value& product);

// The product's own methods.
nk::Value ask(const nk::Value& product, const char* method, const nk::Values& more = {});

nk::Value moduleValue();

}  // namespace NKProductsDBV1
