#include "Screens/ContentPreGame/ContentPreGameStylesheet.hpp"

#include "Constants.hpp"
#include "Screens/MenuText.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentPreGameStylesheet {

using nk::Table;

namespace {
constexpr const char* kSheet = "ContentGameOver-sheet";
}

nk::Value moduleValue() {
    return nk::Value(Table::record(
        {{"imageSheet", std::string(Constants::gameOverContentResourcesFolder) + kSheet + ".png"},
         {"sheetInfo", std::string(Constants::gameOverContentResourcesPath) + kSheet},
         {"text", Table::record({{"Title", MenuText::style(26, "Orange", 0, "center", true)},
                                 {"Best", MenuText::style(19, "Cream", 120, "right")},
                                 {"Medals", MenuText::style(13, "Cream", 60, "center")},
                                 {"Speech", MenuText::style(15, "Black", 230, "left")}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

nk::DisplayObjectPtr image(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::gameOverContentResourcesFolder, Constants::gameOverContentResourcesPath,
                                   kSheet, frame, x, y);
}

nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y) {
    return MenuText::make(sheet()->get("text")[style], label, x, y);
}

}  // namespace ContentPreGameStylesheet
