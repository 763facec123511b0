/*
 * Supplies the gem currency and its four packs as the record the shop popup is opened with.
 */
#include "Screens/PopupShop/PopupShopHardCurrencyData.hpp"

#include "Screens/PopupShop/PopupShopData.hpp"

namespace PopupShopHardCurrencyData {

nk::Value moduleValue() {
    // The offsets shift each icon within its row: 8 puts pack 1's at y = -75 + 8 = -67.
    return PopupShop::packData("kCreditHardCurrency", {{"kProductHardCurrencyPack1", "", "icon_diamondpack1", 0, 8},
                                                       {"kProductHardCurrencyPack2", "SAVE 15%!", "icon_diamondpack2", 0, 5},
                                                       {"kProductHardCurrencyPack3", "SAVE 33%!", "icon_diamondpack3", 0, 2},
                                                       {"kProductHardCurrencyPack4", "SAVE 50%!", "icon_diamondpack4", 0, 2}});
}

}  // namespace PopupShopHardCurrencyData
