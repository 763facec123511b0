/*
 * Builds flat style records and converts them into the parameters NKStyle takes for a text.
 * style() leaves optional keys out when they are not wanted, and params() tests for those keys to
 * decide on shadow and width; make() adds the position and creates the text.
 */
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
    // An offset of 1 is not stored, because params() reads a missing one as 1.
    if (shadow && shadowOffset != 1) record->set("shadowOffset", shadowOffset);
    return record;
}

nk::TablePtr params(const Value& style, const std::string& label, double width, const char* align) {
    auto look = Table::record({{"font", style["font"]}, {"size", style["size"]}, {"color", style["color"]}});
    auto params = Table::record({{"style", look}, {"label", label}});
    if (style["shadow"].isTable()) {
        // The shadow is a second style with the text's own font and size, differing only in
        // colour.
        params->set("shadowStyle", Table::record({{"font", style["font"]}, {"size", style["size"]},
                                                  {"color", style["shadow"]}}));
        double offset = style["shadowOffset"].asNumber(1);
        params->set("shadowOffset", Table::record({{"x", offset}, {"y", offset}}));
    }
    // A width argument brings its own alignment along: a style of width 120 aligned left, called
    // with width 60 alone, gives 60 and "center".
    if (width > 0) {
        params->set("width", width);
        params->set("align", align);
    } else if (style["width"].isNumber()) {
        params->set("width", style["width"]);
        params->set("align", style["align"]);
    }
    return params;
}

nk::DisplayObjectPtr make(const Value& style, const std::string& label, double x, double y) {
    auto p = params(style, label);
    p->set("x", x);
    p->set("y", y);
    return NKStyle::newText(p);
}

}  // namespace MenuText
