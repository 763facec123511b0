/*
 * Supplies the popup's text looks and star image, borrowing the map's sheet instead of having one
 * of its own. Texts take their look from the registered module on each call, while images go
 * straight to the sheet by its constants.
 */
#include "Screens/PopupLevelLocked/PopupLevelLockedStylesheet.hpp"

#include "Constants.hpp"
#include "Screens/MenuText.hpp"
#include "Screens/PopupLevelLocked/PopupLevelLocked.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace PopupLevelLockedStylesheet {

using nk::Table;

namespace {
constexpr const char* kSheet = "ContentMap-sheet";
}

nk::Value moduleValue() {
    // The description's width follows the popup's box: 0.8 of 250 gives 200 points, so changing
    // kBoxWidth rewraps the hint.
    return nk::Value(Table::record(
        {{"imageSheet", std::string(Constants::mapContentResourcesFolder) + kSheet + ".png"},
         {"sheetInfo", std::string(Constants::mapContentResourcesPath) + kSheet},
         {"text", Table::record({{"Title", MenuText::style(24, "Cream")},
                                 {"Amount", MenuText::style(26, "Cream")},
                                 {"Description", MenuText::style(15, "Yellow", 0.8 * PopupLevelLocked::kBoxWidth)}})}}));
}

nk::DisplayObjectPtr image(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::mapContentResourcesFolder, Constants::mapContentResourcesPath, kSheet,
                                   frame, x, y);
}

nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y) {
    // Needs the module to be loadable under kModulePath, and the style name to match a key of
    // "text".
    return MenuText::make(NKRequire::require(kModulePath)["text"][style], label, x, y);
}

}  // namespace PopupLevelLockedStylesheet
