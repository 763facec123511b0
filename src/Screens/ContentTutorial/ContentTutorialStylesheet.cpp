/*
 * Describes the tutorial's pictures as a table and creates them. background reads its name and
 * size from the loaded module, so a change in that table shows on screen, while image uses the
 * constants directly and does not look at the table.
 */
#include "Screens/ContentTutorial/ContentTutorialStylesheet.hpp"

#include "Constants.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace ContentTutorialStylesheet {

using nk::Table;

namespace {
constexpr const char* kSheet = "ContentTutorial-sheet";
}

nk::Value moduleValue() {
    return nk::Value(Table::record(
        {{"imageSheet", std::string(Constants::tutorialContentResourcesFolder) + kSheet + ".png"},
         {"sheetInfo", std::string(Constants::tutorialContentResourcesPath) + kSheet},
         {"background", Table::record({{"name", std::string(Constants::resourcesFolder) + "bg.png"},
                                       {"width", kBackgroundWidth},
                                       {"height", kBackgroundHeight}})}}));
}

nk::DisplayObjectPtr image(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::tutorialContentResourcesFolder, Constants::tutorialContentResourcesPath,
                                   kSheet, frame, x, y);
}

nk::DisplayObjectPtr background(double x, double y) {
    nk::Value look = NKRequire::require(kModulePath)["background"];
    // The image can be null, in which case it is returned as it is; Tutorial::build tests for that
    // and goes on without a backdrop.
    auto image = NKStyle::newImage(look);
    if (image) image->setPosition(x, y);
    return image;
}

}  // namespace ContentTutorialStylesheet
