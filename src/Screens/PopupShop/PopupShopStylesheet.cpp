/*
 * Puts together the images, button style and text styles the shop popup's rows are drawn with.
 * Constants give the sheet's location, the palette gives the colours, and sheet() returns the
 * record held by the module loader.
 */
#include "Screens/PopupShop/PopupShopStylesheet.hpp"

#include <string>

#include "Colors.hpp"
#include "Constants.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace PopupShopStylesheet {

using nk::Table;

nk::Value moduleValue() {
    // The image is named as a file with its extension, while the descriptor on the next line is a
    // path without one.
    const std::string imageSheet = std::string(Constants::popupShopResourcesFolder) + "PopupShop-sheet.png";
    const std::string sheetInfo = std::string(Constants::popupShopResourcesPath) + "PopupShop-sheet";
    auto colors = Colors::palette();
    nk::Value black = colors->get("Black");
    auto buy = Table::record({{"defaultImage", "bt_buy_notpressed"},
                              {"overImage", "bt_buy_pressed"},
                              {"imageSheet", imageSheet},
                              {"sheetInfo", sheetInfo},
                              {"font", ScreenParts::kFont},
                              {"fontSize", 22},
                              {"labelColor", Table::record({{"default", black}, {"over", black}})}});
    // Makes a separate record per text style. The shop's rows look these up as Description, Promo
    // and Price, so a key renamed here must be renamed there.
    auto text = [&](const char* colour) {
        return Table::record({{"font", ScreenParts::kFont}, {"size", 16}, {"color", colors->get(colour)}});
    };
    return nk::Value(Table::record({{"imageSheet", imageSheet},
                                    {"sheetInfo", sheetInfo},
                                    {"button", Table::record({{"Buy", buy}})},
                                    {"text", Table::record({{"Description", text("Cream")},
                                                            {"Promo", text("Yellow")},
                                                            {"Price", text("Cream")}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

}  // namespace PopupShopStylesheet
