#pragma once
// PopupShopHardCurrencyData (module "Screens.PopupShop.PopupShopHardCurrencyData"):
// the shop's four gem packs.
#include "engine/core/Value.hpp"

namespace PopupShopHardCurrencyData {

inline constexpr const char* kModulePath = "Screens.PopupShop.PopupShopHardCurrencyData";

nk::Value moduleValue();

}  // namespace PopupShopHardCurrencyData
