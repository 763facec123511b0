#pragma once
// NKShop (module and global): the purchase flow. Loading it loads the product
// catalogue and the store layer first, listens on the default notification
// center for the store layer's transaction-complete, transaction-cancelled,
// online-products-loaded and transaction-verified signals, and asks the store
// layer for the online details of every product sold through the store.
#include "engine/core/Value.hpp"

namespace NKShop {

void load();

nk::Value moduleValue();

}  // namespace NKShop
