/*
 * Derives the style record from two asset roots in `configNK`: a folder with slashes for the image
 * file and a dotted module path for the sheet's frame data. Small local factories produce the text
 * and button records, so the entries differ just in their arguments while the sheet and font stay
 * the same. The sizes and positions are fixed numbers.
 */
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackStylesheet.hpp"

#include <string>

#include "engine/core/Runtime.hpp"

namespace NKContentFeedbackStylesheet {

using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {
// With no argument the black is opaque; the veil passes 0.75 and so lets some of the scene behind
// show through.
TablePtr black(double alpha = 1) { return Table::list({0, 0, 0, alpha}); }
TablePtr point(double x, double y) { return Table::record({{"x", x}, {"y", y}}); }
}  // namespace

TablePtr build() {
    Value configNK = nk::rt().global("configNK");
    std::string folder = nk::get(configNK, "libAssetsFolder").asString("nkquarnlibrary/NKAssets/");
    std::string path = nk::get(configNK, "libAssetsPath").asString("nkquarnlibrary.NKAssets.");
    std::string imageSheet = folder + "NKContentFeedback/NKContentFeedback-sheet.png";
    std::string sheetInfo = path + "NKContentFeedback.NKContentFeedback-sheet";

    // A disabled button rests on its pressed image and keeps the label opaque in both states, so
    // touching it changes nothing visible: "bt_velmlong" gives "bt_velmlong_pressed" twice. An
    // enabled one goes from "_notpressed" to "_pressed" and dims its label to 0.75.
    auto button = [&](const char* base, bool disabled) {
        std::string rest = std::string(base) + (disabled ? "_pressed" : "_notpressed");
        return Value(Table::record({{"defaultImage", rest},
                                    {"overImage", std::string(base) + "_pressed"},
                                    {"imageSheet", imageSheet},
                                    {"sheetInfo", sheetInfo},
                                    {"font", "helvetica"},
                                    {"fontSize", 15},
                                    {"labelColor", Table::record({{"default", black()},
                                                                  {"over", black(disabled ? 1 : 0.75)}})}}));
    };
    auto text = [] { return Value(Table::record({{"font", "helvetica"}, {"size", 15}, {"color", black()}})); };

    // In `positions` y grows downwards, so the rows run from the title at -50 through the stars at
    // -6 and the label at 24 to the buttons at 58. Moving one row means checking its neighbours.
    return Table::record(
        {{"imageSheet", imageSheet},
         {"sheetInfo", sheetInfo},
         {"background", Table::record({{"color", black(0.75)}})},
         {"text", Table::record({{"Title", text()}, {"Stars", text()}})},
         {"button", Table::record({{"Later", button("bt_velmshort", false)},
                                   {"ConfirmEnabled", button("bt_velmlong", false)},
                                   {"ConfirmDisabled", button("bt_velmlong", true)}})},
         {"labels", Table::record({{"Later", "Later"}, {"Vote", "Vote"}})},
         {"positions", Table::record({{"Title", point(0, -50)},
                                      {"Stars", point(0, -6)},
                                      {"StarLabel", point(0, 24)},
                                      {"Later", point(-60, 58)},
                                      {"Vote", point(48, 58)}})},
         {"starSpacing", 40},
         {"titleWidth", 240}});
}

}  // namespace NKContentFeedbackStylesheet
