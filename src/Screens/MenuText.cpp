#include "Screens/MenuText.hpp"

#include "Colors.hpp"
#include "Screens/ScreenParts.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace MenuText {

using nk::Table;
using nk::Value;

nk::TablePtr style(double size, const char* colour, double width, const char* align, bool shadow,
                   double shadowOffset) {
    auto colors = Colors::palette();
    auto record = Table::record({{"font", ScreenParts::kFont}, {"size", size}, {"color", colors->get(colour)}});
    if (width > 0) {
        record->set("width", width);
        record->set("align", align);
    }
    if (shadow) record->set("shadow", colors->get("Black"));
    if (shadow && shadowOffset != 1) record->set("shadowOffset", shadowOffset);
    return record;
}

nk::DisplayObjectPtr make(const Value& style, const std::string& label, double x, double y) {
    auto look = Table::record({{"font", style["font"]}, {"size", style["size"]}, {"color", style["color"]}});
    auto params = Table::record({{"style", look}, {"label", label}, {"x", x}, {"y", y}});
    if (style["shadow"].isTable()) {
        params->set("shadowStyle", Table::record({{"font", style["font"]}, {"size", style["size"]},
                                                  {"color", style["shadow"]}}));
        double offset = style["shadowOffset"].asNumber(1);
        params->set("shadowOffset", Table::record({{"x", offset}, {"y", offset}}));
    }
    if (style["width"].isNumber()) {
        params->set("width", style["width"]);
        params->set("align", style["align"]);
    }
    return NKStyle::newText(params);
}

}  // namespace MenuText
