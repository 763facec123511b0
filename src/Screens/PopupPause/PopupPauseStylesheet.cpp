/*
 * Describes the two checkbox looks and the gradient as one table built on the options screen's
 * sheet. The popup reads it through sheet(), which goes to the module registry each time, so the
 * module must be loadable under kModulePath.
 */
#include "Screens/PopupPause/PopupPauseStylesheet.hpp"

#include <string>

#include "Constants.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace PopupPauseStylesheet {

using nk::Table;

nk::Value moduleValue() {
    const std::string imageSheet = std::string(Constants::settingsContentResourcesFolder) + "ContentSettings-sheet.png";
    const std::string sheetInfo = std::string(Constants::settingsContentResourcesPath) + "ContentSettings-sheet";
    // Each look names the opposite box as its pressed frame, so the button previews the state a
    // release will lead to. Swapping the arguments of one look would break that preview.
    auto checkbox = [&](const char* shown, const char* pressed) {
        return Table::record(
            {{"defaultImage", shown}, {"overImage", pressed}, {"imageSheet", imageSheet}, {"sheetInfo", sheetInfo}});
    };
    return nk::Value(Table::record(
        {{"imageSheet", imageSheet},
         {"sheetInfo", sheetInfo},
         {"button", Table::record({{"CheckboxOn", checkbox("checkbox_pressed", "checkbox_notpressed")},
                                   {"CheckboxOff", checkbox("checkbox_notpressed", "checkbox_pressed")}})},
         {"image", Table::record({{"Gradient", Table::record({{"name", "gradient"},
                                                              {"imageSheet", imageSheet},
                                                              {"sheetInfo", sheetInfo}})}})}}));
}

nk::TablePtr sheet() { return NKRequire::require(kModulePath).asTable(); }

}  // namespace PopupPauseStylesheet
