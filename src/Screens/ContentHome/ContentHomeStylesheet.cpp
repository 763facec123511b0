/*
 * Supplies the home screen's style record and builds its pictures and start text from it. The
 * record is a module value, and the drawing functions fetch it by module path on each call instead
 * of holding a copy. The title picture and the start text take their looks from that record, while
 * sheet frames go straight by the resource constants and the sheet's name.
 */
#include "Screens/ContentHome/ContentHomeStylesheet.hpp"

#include "Constants.hpp"
#include "Screens/MenuText.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace ContentHomeStylesheet {

using nk::Table;

namespace {
constexpr const char* kSheet = "ContentHome-sheet";
}

nk::Value moduleValue() {
    return nk::Value(Table::record(
        {{"imageSheet", std::string(Constants::homeContentResourcesFolder) + kSheet + ".png"},
         {"sheetInfo", std::string(Constants::homeContentResourcesPath) + kSheet},
         {"background", Table::record({{"name", std::string(Constants::homeContentResourcesFolder) + "bghome.jpg"},
                                       {"width", kBackgroundWidth},
                                       {"height", kBackgroundHeight}})},
         {"text", Table::record({{"TouchAnywhere", MenuText::style(26, "White", 0, "center", true, 2)}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

nk::DisplayObjectPtr image(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::homeContentResourcesFolder, Constants::homeContentResourcesPath, kSheet,
                                   frame, x, y);
}

nk::DisplayObjectPtr background(double x, double y) {
    // The picture may come back null; it is then returned unpositioned, so a caller has to test
    // it.
    auto picture = NKStyle::newImage(sheet()->get("background"));
    if (picture) picture->setPosition(x, y);
    return picture;
}

nk::DisplayObjectPtr touchAnywhereText(double x, double y) {
    return MenuText::make(sheet()->get("text")["TouchAnywhere"], "Tap to start", x, y);
}

}  // namespace ContentHomeStylesheet
