/*
 * Supplies the coin currency and its four packs as the record the shop popup is opened with.
 */
#include "Screens/PopupShop/PopupShopSoftCurrencyData.hpp"

#include "Screens/PopupShop/PopupShopData.hpp"

namespace PopupShopSoftCurrencyData {

nk::Value moduleValue() {
    // Pack 1's icon is moved 9 points left, from x = -166 to -175; the others keep the column.
    return PopupShop::packData("kCreditSoftCurrency", {{"kProductSoftCurrencyPack1", "", "icon_coinpack1", -9, 0},
                                                       {"kProductSoftCurrencyPack2", "SAVE 15%!", "icon_coinpack2", 0, 0},
                                                       {"kProductSoftCurrencyPack3", "SAVE 33%!", "icon_coinpack3", 0, 0},
                                                       {"kProductSoftCurrencyPack4", "SAVE 50%!", "icon_coinpack4", 0, 0}});
}

}  // namespace PopupShopSoftCurrencyData
