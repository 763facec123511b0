/*
 * Builds the options screen's look as one table and hands out pieces of it. moduleValue makes the
 * table, sheet fetches it through NKRequire by module path, and button and text index it by style
 * name, so a style passed to them has to match a key written in moduleValue. image does not read
 * the table: it passes the same folder, path and sheet name straight to ScreenParts.
 */
#include "Screens/ContentSettings/ContentSettingsStylesheet.hpp"

#include "Colors.hpp"
#include "Constants.hpp"
#include "GeneralStylesheet.hpp"
#include "Screens/MenuText.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentSettingsStylesheet {

using nk::Table;

namespace {

constexpr const char* kSheet = "ContentSettings-sheet";
constexpr double kIconRoom = 16;

// Writes the label settings into the table it is given and returns that same table, so each button
// needs a look of its own. Both label states get one colour: a press changes the frame, not the
// text.
nk::TablePtr labelled(const nk::TablePtr& look, double size, const char* colour) {
    nk::Value c = Colors::palette()->get(colour);
    look->set("font", ScreenParts::kFont);
    look->set("fontSize", size);
    look->set("labelColor", Table::record({{"default", c}, {"over", c}}));
    look->set("labelXOffset", kIconRoom);  // clear of the icon at the button's left
    return look;
}

}  // namespace

nk::Value moduleValue() {
    auto frames = Table::record({{"imageSheet", std::string(Constants::settingsContentResourcesFolder) + kSheet + ".png"},
                                 {"sheetInfo", std::string(Constants::settingsContentResourcesPath) + kSheet}});
    // The first frame is the resting one, the second the pressed one. The checkbox looks use the
    // same two frames in opposite order, so holding a ticked box down already shows it unticked.
    auto look = [&](const char* shown, const char* pressed) { return ScreenParts::frameLook(frames, shown, pressed); };
    return nk::Value(Table::record(
        {{"imageSheet", frames->get("imageSheet")},
         {"sheetInfo", frames->get("sheetInfo")},
         {"text", Table::record({{"Title", MenuText::style(36, "Cream")},
                                 {"Toggle", MenuText::style(24, "Cream", 150, "right")},
                                 {"Facebook", MenuText::style(17, "Black", 160, "center")}})},
         {"button", Table::record({{"Back", GeneralStylesheet::sheet()->get("button")["Back"]},
                                   {"Facebook", labelled(look("bt_login_notpressed", "bt_login_pressed"), 17, "Cream")},
                                   {"CheckboxOn", look("checkbox_pressed", "checkbox_notpressed")},
                                   {"CheckboxOff", look("checkbox_notpressed", "checkbox_pressed")},
                                   {"Restore", labelled(look("bt_restore_notpressed", "bt_restore_pressed"), 18, "Black")}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

nk::TablePtr button(const char* style) { return sheet()->get("button")[style].asTable(); }

nk::DisplayObjectPtr image(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::settingsContentResourcesFolder, Constants::settingsContentResourcesPath,
                                   kSheet, frame, x, y);
}

nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y) {
    return MenuText::make(sheet()->get("text")[style], label, x, y);
}

}  // namespace ContentSettingsStylesheet
