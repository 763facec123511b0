/*
 * Builds one table holding the sheet's paths, the text looks and the OK button's look, and cuts
 * parameter records out of it for the popup. The accessors fetch that table through the module
 * registry under kModulePath on every call and keep no copy of their own, so the module must be
 * loadable under that name before any of them runs.
 */
#include "Screens/PopupDailyReward/PopupDailyRewardStylesheet.hpp"

#include "Colors.hpp"
#include "Constants.hpp"
#include "Screens/MenuText.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace PopupDailyRewardStylesheet {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kSheet = "PopupDailyReward-sheet";

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

}  // namespace

nk::Value moduleValue() {
    // The picture's path takes the resources folder and ends in ".png"; the frame data's path
    // takes the resources path and has no extension. Both come from kSheet, so the two cannot
    // drift apart.
    const std::string imageSheet = std::string(Constants::popupDailyRewardResourcesFolder) + kSheet + ".png";
    const std::string sheetInfo = std::string(Constants::popupDailyRewardResourcesPath) + kSheet;
    // One black serves both the "default" and "over" label colours, so a press changes the
    // button's frame but not its text.
    Value black = Colors::palette()->get("Black");
    auto ok = Table::record({{"defaultImage", "bt_ok_notpressed"},
                             {"overImage", "bt_ok_pressed"},
                             {"imageSheet", imageSheet},
                             {"sheetInfo", sheetInfo},
                             {"font", ScreenParts::kFont},
                             {"fontSize", 31},
                             {"labelColor", Table::record({{"default", black}, {"over", black}})},
                             {"labelYOffset", -2}});
    return Value(Table::record(
        {{"imageSheet", imageSheet},
         {"sheetInfo", sheetInfo},
         {"text", Table::record({{"Title", MenuText::style(26, "Cream")},
                                 {"Message", MenuText::style(12, "Black")},
                                 {"RewardValue", MenuText::style(11, "Cream")},
                                 {"Day", MenuText::style(11, "Cream")},
                                 {"Today", MenuText::style(13, "Black")},
                                 {"RewardText1", MenuText::style(19, "Cream", 120, "right")},
                                 {"RewardText2", MenuText::style(22, "Yellow", 120, "right")},
                                 {"Collected1", MenuText::style(18, "Black")},
                                 {"Collected2", MenuText::style(24, "Yellow")}})},
         {"button", Table::record({{"OK", ok}})}}));
}

nk::TablePtr text(const char* style, const std::string& label) {
    Value look = sheet()->get("text")[style];
    // Builds a new record for each call. Only font, size and colour go inside "style"; the label
    // and any width stand beside it at the top level.
    auto params = Table::record(
        {{"style", Table::record({{"font", look["font"]}, {"size", look["size"]}, {"color", look["color"]}})},
         {"label", label}});
    // Alignment travels only with a width: a look whose width is not a number yields neither key,
    // while RewardText1 asks for 120 and "right" and passes on both.
    if (look["width"].isNumber()) {
        params->set("width", look["width"]);
        params->set("align", look["align"]);
    }
    return params;
}

nk::TablePtr image(const std::string& frame) {
    auto s = sheet();
    return Table::record({{"name", frame}, {"imageSheet", s->get("imageSheet")}, {"sheetInfo", s->get("sheetInfo")}});
}

nk::TablePtr okButtonStyle() { return NKTable::copy(sheet()->get("button")["OK"].asTable()); }

}  // namespace PopupDailyRewardStylesheet
