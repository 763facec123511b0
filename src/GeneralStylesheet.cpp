/*
 * Assembles one nested record of button and box styles from sprite frame names and palette
 * colours. Inside build(), small lambdas add the buttons to one shared table, and the box border
 * is made by turning two edge frames and one corner frame. Each call of build() makes a new
 * record, while sheet() goes through the registry and hands out the loaded one. Callers of sheet()
 * therefore share its tables, and a change made by one is seen by the others.
 */
#include "GeneralStylesheet.hpp"

#include <string>

#include "Colors.hpp"
#include "Constants.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace GeneralStylesheet {

using nk::Table;
using nk::Value;

namespace {

// The border frames of the Tiles sheet.
Value tile(const std::string& imageSheet, const std::string& sheetInfo, const char* frame, double rotation = 0) {
    // An unturned tile carries no rotation field at all, rather than a rotation of 0.
    auto image = Table::record({{"name", frame}, {"imageSheet", imageSheet}, {"sheetInfo", sheetInfo}});
    if (rotation != 0) image->set("rotation", rotation);
    return Value(image);
}

}  // namespace

nk::TablePtr build() {
    const std::string folder = Constants::generalResourcesFolder, path = Constants::generalResourcesPath;
    const std::string imageSheet = folder + "General-sheet.png", sheetInfo = path + "General-sheet";
    const std::string tilesSheet = folder + "Tiles-sheet.png", tilesInfo = path + "Tiles-sheet";
    auto colors = Colors::palette();

    auto button = Table::make();
    // The base name gives both frames: "bt_ok" becomes "bt_ok_notpressed" and "bt_ok_pressed", so
    // both must exist in the sheet. The label has the same colour in both states.
    auto labelled = [&](const char* name, const char* base, double size, const char* colour, double dx, double dy) {
        Value c = colors->get(colour);
        button->set(name, Table::record({{"defaultImage", std::string(base) + "_notpressed"},
                                         {"overImage", std::string(base) + "_pressed"},
                                         {"imageSheet", imageSheet},
                                         {"sheetInfo", sheetInfo},
                                         {"font", "muroslant"},
                                         {"fontSize", size},
                                         {"labelColor", Table::record({{"default", c}, {"over", c}})},
                                         {"labelXOffset", dx},
                                         {"labelYOffset", dy}}));
    };
    // These buttons get no font or label fields, since their picture is all they show.
    auto imageOnly = [&](const char* name, const char* base) {
        button->set(name, Table::record({{"defaultImage", std::string(base) + "_notpressed"},
                                         {"overImage", std::string(base) + "_pressed"},
                                         {"imageSheet", imageSheet},
                                         {"sheetInfo", sheetInfo}}));
    };
    // After the name and frame base come the font size, the colour and the label's x and y
    // offsets: OK has size 26, moved by -9 and -1.
    labelled("Green", "bt_style01", 31, "Black", 0, -2);
    labelled("Red", "bt_style02", 31, "Black", 0, -2);
    labelled("OK", "bt_ok", 26, "Black", -9, -1);
    labelled("OKSmall", "bt_ok_small", 26, "Black", -3, -2.5);
    imageOnly("Back", "bt_back");
    imageOnly("Close", "bt_close");
    labelled("SoftCurrency", "bt_morecoins", 16, "Yellow", 0, -1);
    labelled("HardCurrency", "bt_moregems", 16, "Cream", 0, -0.5);

    // The inset names are parameters because a horizontal edge is inset at its left and right and
    // a vertical one at its top and bottom. Each inset is 32, which leaves room for the corners.
    auto edge = [&](const char* frame, double rotation, const char* inset1, const char* inset2) {
        return Value(Table::record({{"image", tile(tilesSheet, tilesInfo, frame, rotation)},
                                    {inset1, 32},
                                    {inset2, 32},
                                    {"scaled", true}}));
    };
    // One top-left frame serves all four corners, a quarter turn further for each corner
    // clockwise: 90 gives the top right, 270 the bottom left.
    auto corner = [&](double rotation) {
        return Value(Table::record({{"image", tile(tilesSheet, tilesInfo, "box_velm_topleft", rotation)}}));
    };
    auto border = Table::record({{"topBorder", edge("box_velm_top", 0, "insetLeft", "insetRight")},
                                 {"rightBorder", edge("box_velm_left", 180, "insetTop", "insetBottom")},
                                 {"bottomBorder", edge("box_velm_top", 180, "insetLeft", "insetRight")},
                                 {"leftBorder", edge("box_velm_left", 0, "insetTop", "insetBottom")},
                                 {"topLeftCorner", corner(0)},
                                 {"topRightCorner", corner(90)},
                                 {"bottomRightCorner", corner(180)},
                                 {"bottomLeftCorner", corner(270)}});
    // The content inset of 32 on each side equals the insets of the border's edges, so change them
    // together.
    auto box = Table::record(
        {{"Default", Table::record({{"color", colors->get("BlueBox")},
                                    {"border", border},
                                    {"inset", Table::record({{"left", 32}, {"top", 32}, {"right", 32}, {"bottom", 32}})}})}});

    // The sheet fields at this level name the General sheet; the Tiles sheet is reached only
    // through the border's images.
    return Table::record({{"button", button}, {"box", box}, {"imageSheet", imageSheet}, {"sheetInfo", sheetInfo}});
}

nk::TablePtr sheet() { return NKRequire::require("GeneralStylesheet").asTable(); }

}  // namespace GeneralStylesheet
