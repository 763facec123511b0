#pragma once
// PopupShopStylesheet (module "Screens.PopupShop.PopupShopStylesheet"): the
// shop popup's sheet "PopupShop-sheet", its BUY button (black label, size 22)
// and its row texts in "muroslant" 16 (description and price cream, promotion
// yellow).
#include "engine/core/Value.hpp"

namespace PopupShopStylesheet {

inline constexpr const char* kModulePath = "Screens.PopupShop.PopupShopStylesheet";

nk::Value moduleValue();
// The loaded module's record.
nk::TablePtr sheet();

}  // namespace PopupShopStylesheet
