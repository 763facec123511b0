/*
 * Builds the table of sizes, colours, frames and button styles that describes the rating box.
 * Asset locations come from the global configNK, with the library's own folders as fallback. The
 * button styles are derived from the feedback stylesheet, which is loaded first, so a change to
 * its Later or ConfirmEnabled style shows here too.
 */
#include "nkquarnlibrary/NKContents/NKContentRating/NKContentRatingStylesheet.hpp"

#include <string>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKContents/NKContentFeedback/NKContentFeedbackStylesheet.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKContentRatingStylesheet {

using nk::Table;
using nk::TablePtr;
using nk::Value;

TablePtr build() {
    Value configNK = nk::rt().global("configNK");
    // The same place in two notations: slashes for the image file, dots for the sheet's module
    // name. Names are appended directly, so a configured value must end in its own separator.
    std::string folder = nk::get(configNK, "libAssetsFolder").asString("nkquarnlibrary/NKAssets/");
    std::string path = nk::get(configNK, "libAssetsPath").asString("nkquarnlibrary.NKAssets.");
    Value feedback = NKRequire::require(NKContentFeedbackStylesheet::kModulePath);
    // Sets the label size on a copy, which keeps the 13 out of the feedback prompt's Later record
    // and gives the two small buttons separate records.
    auto small = [&] {
        auto look = NKTable::copy(feedback["button"]["Later"].asTable());
        look->set("fontSize", 13);
        return look;
    };
    return Table::record(
        {{"background", Table::record({{"color", Table::list({0, 0, 0, 0.75})}})},
         {"box", Table::record({{"imageSheet", folder + "NKContentRating/NKContentRatingTiles-sheet.png"},
                                {"sheetInfo", path + "NKContentRating.NKContentRatingTiles-sheet"},
                                {"left", "box_velmsimple_left"},
                                {"center", "box_velmsimple_center"},
                                {"boxDimensions", Table::record({{"width", 320}, {"height", 112}})},
                                {"inset", 44}})},
         {"text", Table::record({{"Title", Table::record({{"font", "helvetica"}, {"size", 15},
                                                          {"color", Table::list({0, 0, 0, 1})}})}})},
         // The message stays within three lines of the platform's wider face.
         {"positions", Table::record({{"Title", Table::record({{"x", 0}, {"y", -21}})}})},
         {"titleWidth", 290},
         {"button", Table::record({{"rateLaterButton", small()},
                                   {"rateCancelButton", small()},
                                   {"rateButton", feedback["button"]["ConfirmEnabled"]}})},
         {"buttonScales", Table::record({{"rateLaterButton", 1}, {"rateCancelButton", 1}, {"rateButton", 1}})},
         {"buttonsY", 28},
         {"buttonGap", 5}});
}

}  // namespace NKContentRatingStylesheet
