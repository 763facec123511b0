/*
 * Assembles the style record from sheet names, palette colours and the current screen size.
 * build() does the work with small local helpers that produce the text and button records, while
 * sheet() asks the module registry for the finished table. The screen size is copied in as plain
 * numbers, so a record keeps the size it was built with.
 */
#include "Screens/ContentGame/ScreenGameStylesheet.hpp"

#include <string>

#include "Colors.hpp"
#include "Constants.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace ScreenGameStylesheet {

using nk::Table;
using nk::Value;

nk::TablePtr build() {
    // An image is named with a folder constant and the ".png" ending, its sheet description with a
    // path constant and no ending, so the two forms are not interchangeable.
    const std::string imageSheet = std::string(Constants::gameScreenResourcesFolder) + "ScreenGame-sheet.png";
    const std::string sheetInfo = std::string(Constants::gameScreenResourcesPath) + "ScreenGame-sheet";
    const std::string tilesSheet = std::string(Constants::generalResourcesFolder) + "Tiles-sheet.png";
    const std::string tilesInfo = std::string(Constants::generalResourcesPath) + "Tiles-sheet";
    auto colors = Colors::palette();

    // The style stores the palette's entry for the colour, not its name, so the name passed in has
    // to be a key of the palette.
    auto textStyle = [&](double size, const char* colour) {
        return Value(Table::record({{"font", "muroslant"}, {"size", size}, {"color", colors->get(colour)}}));
    };
    auto text = Table::record({{"HudHolder", textStyle(18, "Cream")},
                               {"HudHolderYellow", textStyle(18, "Yellow")},
                               {"ScoreLabel", textStyle(15, "Cream")}});

    auto buttons = Table::make();
    // Each button record carries its own image sheet and sheet info besides the pair at the top
    // level. Using a name twice would replace the earlier button.
    auto button = [&](const char* name, const std::string& defaultImage, const std::string& overImage) {
        buttons->set(name, Table::record({{"defaultImage", defaultImage},
                                          {"overImage", overImage},
                                          {"imageSheet", imageSheet},
                                          {"sheetInfo", sheetInfo}}));
    };
    // Derives both frames from one base: "bt_pause" gives "bt_pause_notpressed" and
    // "bt_pause_pressed". SpecialGun calls `button` directly instead and shows one frame in both
    // states.
    auto pressable = [&](const char* name, const std::string& base) {
        button(name, base + "_notpressed", base + "_pressed");
    };
    pressable("Pause", "bt_pause");
    // The styles below are defined for the menu of an earlier layout; this game draws none of them.
    button("SpecialGun", "bt_special_notpressed", "bt_special_notpressed");
    pressable("MenuClosed", "bt_menuclosed");
    pressable("MenuOpenBottom", "bt_menuopenbot");
    pressable("MenuOpenTop", "bt_menuopentop");
    pressable("MenuShop", "bt_shop");
    pressable("MenuMoreGames", "bt_moregames");
    pressable("MenuFacebook", "bt_like");
    pressable("MenuSettings", "bt_options");

    const auto& screen = NKScreenDimensions::screen();
    auto background = Table::record(
        {{"Game", Table::record({{"color", Table::list({0.75, 0.75, 0.75, 1})},
                                 {"width", screen.screenWidth},
                                 {"height", screen.screenHeight}})}});

    return Table::record({{"imageSheet", imageSheet},
                          {"sheetInfo", sheetInfo},
                          {"tilesImageSheet", tilesSheet},
                          {"tilesSheetInfo", tilesInfo},
                          {"text", text},
                          {"buttons", buttons},
                          {"background", background}});
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

}  // namespace ScreenGameStylesheet
