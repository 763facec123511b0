#pragma once
// PopupShopSoftCurrencyData (module "Screens.PopupShop.PopupShopSoftCurrencyData"):
// the shop's four coin packs.
#include "engine/core/Value.hpp"

namespace PopupShopSoftCurrencyData {

inline constexpr const char* kModulePath = "Screens.PopupShop.PopupShopSoftCurrencyData";

nk::Value moduleValue();

}  // namespace PopupShopSoftCurrencyData
