/*
 * Holds the map's looks as a module record and makes its texts, buttons and sheet frames. Texts
 * and buttons read the record through sheet() each time they are made; frames are found by the
 * resource constants and the sheet's name.
 */
#include "Screens/ContentMap/ContentMapStylesheet.hpp"

#include "Constants.hpp"
#include "Screens/MenuText.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace ContentMapStylesheet {

using nk::Table;
using nk::Value;

nk::Value moduleValue() {
    return Value(Table::record(
        {{"imageSheet", std::string(Constants::mapContentResourcesFolder) + kSheet + ".png"},
         {"sheetInfo", std::string(Constants::mapContentResourcesPath) + kSheet},
         {"background", std::string(Constants::mapContentResourcesFolder) + kBackground},
         {"text", Table::record({{"Title", MenuText::style(34, "Cream", kTitleWidth, "left")},
                                 {"Subtitle", MenuText::style(16, "Black", kTitleWidth, "left")},
                                 {"LevelNumber", MenuText::style(16, "Cream")},
                                 {"MedalsNumber", MenuText::style(16, "Cream")}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

// The name must be one of the keys under "text" above, as it is looked up unchecked.
nk::Value textStyle(const char* style) { return sheet()->get("text")[style]; }

nk::DisplayObjectPtr text(const char* style, const std::string& label, double x, double y) {
    return MenuText::make(textStyle(style), label, x, y);
}

widget::WidgetPtr button(const std::string& stem, std::function<void()> onRelease, double x, double y) {
    // The action moves into the release function, so whatever it captures has to stay valid as
    // long as the button can be released.
    auto release = nk::makeFunction1([onRelease = std::move(onRelease)](const nk::Values&) {
        onRelease();
        return Value(true);
    }, stem);
    auto s = sheet();
    // The stem gives both frames: "bt_home" needs "bt_home_notpressed" and "bt_home_pressed" in
    // the map's sheet.
    auto look = Table::record({{"defaultImage", stem + "_notpressed"},
                               {"overImage", stem + "_pressed"},
                               {"imageSheet", s->get("imageSheet")},
                               {"sheetInfo", s->get("sheetInfo")}});
    return NKStyle::newButton(Table::record({{"style", look}, {"onRelease", release}, {"x", x}, {"y", y}}));
}

nk::DisplayObjectPtr image(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::mapContentResourcesFolder, Constants::mapContentResourcesPath, kSheet,
                                   frame, x, y);
}

}  // namespace ContentMapStylesheet
