#include "Gallery/GalleryStyle.hpp"

#include <algorithm>
#include <cmath>

#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace GalleryStyle {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kFont = "muroslant";
constexpr double kFontSize = 14;
// The widest label a tab frame (100 points) holds clear of its rounded ends.
constexpr double kTabLabelRoom = 86;
// The smallest tab label that reads at 1x: about 12 points tall.
constexpr double kMinTabFontSize = 12;

// The button size, or a smaller whole size at which the label fits its tab,
// measured with the text constructor the buttons use; never below legibility.
double tabFontSize(const std::string& label) {
    auto probe = NKBitmapText::displayNewText(Table::record({{"text", label}, {"font", kFont}, {"fontSize", kFontSize}}));
    double width = probe ? probe->contentWidth() : 0;
    if (width <= kTabLabelRoom) return kFontSize;
    return std::max(kMinTabFontSize, std::floor(kFontSize * kTabLabelRoom / width));
}

}  // namespace

nk::TablePtr buttonStyle(const std::string& stem, double fontSize, double labelX) {
    auto cream = Table::list({1, 0.95, 0.8, 1});
    return Table::record({{"defaultImage", stem + "_notpressed"},
                          {"overImage", stem + "_pressed"},
                          {"imageSheet", kSheetImage},
                          {"sheetInfo", kSheetInfo},
                          {"font", kFont},
                          {"fontSize", fontSize},
                          {"labelColor", Table::record({{"default", cream}, {"over", cream}})},
                          {"labelXOffset", labelX},
                          {"labelYOffset", -1}});
}

nk::TablePtr tab(const std::string& label) {
    double size = tabFontSize(label);
    auto selected = buttonStyle("gl_tab_selected", size);
    auto brown = Table::list({0.32, 0.2, 0.1, 1});
    selected->set("labelColor", Table::record({{"default", brown}, {"over", brown}}));
    return Table::record({{"label", label}, {"defaultStyle", buttonStyle("gl_tab", size)}, {"selectedStyle", selected}});
}

nk::TablePtr look(const std::string& stem, const std::string& label) {
    return Table::record({{"style", buttonStyle(stem)}, {"label", label}});
}

nk::TablePtr radioLooks(const std::string& label) {
    auto on = Table::record({{"style", buttonStyle("gl_radio_on", 14, 8)}, {"label", label}});
    auto off = Table::record({{"style", buttonStyle("gl_radio_off", 14, 8)}, {"label", label}});
    return Table::list({Value(on), Value(off)});
}

nk::TablePtr frameImage(const std::string& name) {
    return Table::record({{"name", name}, {"imageSheet", kSheetImage}, {"sheetInfo", kSheetInfo}});
}

nk::Value frameBuilder(const std::string& name) {
    return Value(nk::makeFunction1([name](const nk::Values&) { return Value(NKStyle::newImage(Value(frameImage(name)))); }));
}

}  // namespace GalleryStyle
