#pragma once
// NKProducts (module; global NKProductManager): the product catalogue. Loading
// it reads the purchase counts from "NKProductsFile.json" (an empty record
// when the file is absent) and saves them before the app goes away (suspend
// and exit).
#include "engine/core/Value.hpp"

namespace NKProducts {

inline constexpr const char* kFileName = "NKProductsFile.json";

void load();
// Purchase counts by product name.
const nk::TablePtr& purchaseCounts();
bool save();
// The store ids of the products sold through the store (none until the catalogue is built).
nk::TablePtr storeProductIds();

nk::Value moduleValue();

}  // namespace NKProducts
