/*
 * Describes the hangar's image sheet and text styles as a module record, and makes images and
 * texts for the screen. text takes its style from the record that the loader returns, while image
 * names the sheet directly by folder, path and name.
 */
#include "Screens/ContentHangar/ContentHangarStylesheet.hpp"

#include "Constants.hpp"
#include "Screens/MenuText.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentHangarStylesheet {

using nk::Table;

namespace {
// Used for both halves of the sheet: with ".png" it is the image file, and without it the end of
// the sheet info's path.
constexpr const char* kSheet = "ContentHangar-sheet";
}

nk::Value moduleValue() {
    return nk::Value(Table::record(
        {{"imageSheet", std::string(Constants::hangarContentResourcesFolder) + kSheet + ".png"},
         {"sheetInfo", std::string(Constants::hangarContentResourcesPath) + kSheet},
         {"text", Table::record({{"Title", MenuText::style(36, "Cream", 0, "center", true)},
                                 {"ItemName", MenuText::style(15, "Cream", 80, "left")},
                                 {"Price", MenuText::style(13, "Yellow", 80, "right")}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

nk::DisplayObjectPtr image(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::hangarContentResourcesFolder, Constants::hangarContentResourcesPath,
                                   kSheet, frame, x, y);
}

nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y) {
    return MenuText::make(sheet()->get("text")[style], label, x, y);
}

}  // namespace ContentHangarStylesheet
