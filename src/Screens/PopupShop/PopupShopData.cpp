/*
 * Turns a currency name and a brace list of packs into the record a shop is built from.
 */
#include "Screens/PopupShop/PopupShopData.hpp"

namespace PopupShop {

nk::Value packData(const char* credit, std::initializer_list<PackCell> cells) {
    auto list = nk::Table::make();
    for (const auto& c : cells) {
        // Appending keeps the order written, so the first pack becomes cell 1 and the top row.
        list->append(nk::Table::record({{"productName", c.productName},
                                        {"promo", c.promo},
                                        {"imageName", c.imageName},
                                        {"imageOffsetX", c.imageOffsetX},
                                        {"imageOffsetY", c.imageOffsetY}}));
    }
    return nk::Value(nk::Table::record({{"credit", credit}, {"cells", list}}));
}

}  // namespace PopupShop
