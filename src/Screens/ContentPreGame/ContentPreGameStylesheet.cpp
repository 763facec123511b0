/*
 * Describes the briefing's texts and sheet as one module record and makes texts from it. The
 * helpers fetch the loaded record, look a style up by name and pass it to `MenuText`, either for a
 * placed text or for a panel attachment's parameters.
 */
#include "Screens/ContentPreGame/ContentPreGameStylesheet.hpp"

#include "Constants.hpp"
#include "Screens/MenuText.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentPreGameStylesheet {

using nk::Table;

nk::Value moduleValue() {
    // The same sheet name goes under two roots: the folder with ".png" for the image, the path
    // without an extension for `sheetInfo`.
    return nk::Value(Table::record(
        {{"imageSheet", std::string(Constants::gameOverContentResourcesFolder) + kSheet + ".png"},
         {"sheetInfo", std::string(Constants::gameOverContentResourcesPath) + kSheet},
         {"text", Table::record({{"Title", MenuText::style(26, "Orange", 0, "center", true)},
                                 {"Bonus", MenuText::style(19, "Cream")},
                                 {"Score", MenuText::style(30, "Cream", 0, "center", true)},
                                 {"ScoreValue", MenuText::style(30, "Yellow", 0, "center", true)},
                                 {"Best", MenuText::style(19, "Cream")},
                                 {"Medals", MenuText::style(13, "Cream")},
                                 {"Speech", MenuText::style(15, "Black")}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

// `style` must be a key of the record's `text` table, such as "Title".
nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y) {
    return MenuText::make(sheet()->get("text")[style], label, x, y);
}

nk::TablePtr attachmentText(const char* style, const std::string& label, double width, const char* align) {
    return MenuText::params(sheet()->get("text")[style], label, width, align);
}

}  // namespace ContentPreGameStylesheet
