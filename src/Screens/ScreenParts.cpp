/*
 * Turns short descriptions of texts, buttons, boxes and images into the parameter records NKStyle
 * builds display objects from. Looks come from the palette, from the general stylesheet or from a
 * sheet the caller passes. The two button makers wrap a plain action in a script function, and the
 * makers of sheet images join a folder and a module path with the sheet's name. Nothing is kept
 * between calls; the caller inserts what it gets back.
 */
#include "Screens/ScreenParts.hpp"

#include "Colors.hpp"
#include "Constants.hpp"
#include "GeneralStylesheet.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStyle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkskeleton/NKSkeleton.hpp"

namespace ScreenParts {

using nk::Table;
using nk::Value;

nk::DisplayObjectPtr text(const TextLook& look) {
    auto colors = Colors::palette();
    auto style = Table::record({{"font", kFont}, {"size", look.size}, {"color", colors->get(look.colour)}});
    auto params = Table::record({{"style", style}, {"label", look.label}, {"x", look.x}, {"y", look.y}});
    if (look.shadow) {
        params->set("shadowStyle", Table::record({{"font", kFont}, {"size", look.size}, {"color", colors->get("Black")}}));
        params->set("shadowOffset", Table::record({{"x", 1}, {"y", 1}}));
    }
    // Alignment only goes with a width; at 0 `align` is ignored.
    if (look.width > 0) {
        params->set("width", look.width);
        params->set("align", look.align);
    }
    return NKStyle::newText(params);
}

widget::WidgetPtr generalButton(const char* style, const std::string& label, std::function<void()> onRelease,
                                double x, double y, double labelSize) {
    // The action is moved into the handler, which then owns it; an empty action still gives a
    // button that answers its release with true.
    auto release = nk::makeFunction1([onRelease = std::move(onRelease)](const nk::Values&) {
        if (onRelease) onRelease();
        return Value(true);
    }, std::string(style) + "Button");
    // Screens take the general styles by reference.
    auto look = NKTable::copy(GeneralStylesheet::sheet()->get("button")[style].asTable());
    // Set on the copy, so a label size given here leaves the other buttons of that style as they
    // were.
    if (labelSize > 0) look->set("fontSize", labelSize);
    auto params = Table::record({{"style", look}, {"onRelease", release}, {"x", x}, {"y", y}});
    // An empty label is left out of the record, as with the shop's Close button.
    if (!label.empty()) params->set("label", label);
    return NKStyle::newButton(params);
}

NKGameObject::Notifications notificationsOf(const nk::Value& names) {
    NKGameObject::Notifications notifications;
    notifications.pause = names["pause"];
    notifications.resume = names["resume"];
    notifications.stop = names["stop"];
    return notifications;
}

nk::TablePtr frameLook(const nk::TablePtr& sheet, const std::string& shown, const std::string& pressed) {
    // Both states share one sheet, so `shown` and `pressed` must be frames of it.
    return Table::record({{"defaultImage", shown}, {"overImage", pressed}, {"imageSheet", sheet->get("imageSheet")},
                          {"sheetInfo", sheet->get("sheetInfo")}});
}

widget::WidgetPtr sheetButton(const nk::TablePtr& sheet, const std::string& shown, const std::string& pressed,
                              std::function<void()> onRelease, double x, double y) {
    auto release = nk::makeFunction1([onRelease = std::move(onRelease)](const nk::Values&) {
        if (onRelease) onRelease();
        return Value(true);
    }, shown);
    return NKStyle::newButton(
        Table::record({{"style", frameLook(sheet, shown, pressed)}, {"onRelease", release}, {"x", x}, {"y", y}}));
}

nk::DisplayObjectPtr generalBox(double width, double height, double x, double y) {
    return NKStyle::newBox(Table::record({{"style", GeneralStylesheet::sheet()->get("box")["Default"]},
                                          {"width", width}, {"height", height}, {"x", x}, {"y", y}}));
}

nk::DisplayObjectPtr sheetImage(const std::string& folder, const std::string& path, const std::string& sheet,
                                const std::string& frame, double x, double y) {
    // One name gives both paths: "General-sheet" becomes folder + "General-sheet.png" for the
    // picture and path + "General-sheet" for its descriptor.
    auto image = NKStyle::newImage(Value(Table::record(
        {{"name", frame}, {"imageSheet", folder + sheet + ".png"}, {"sheetInfo", path + sheet}})));
    if (image) image->setPosition(x, y);
    return image;
}

nk::DisplayObjectPtr screenBackground(const std::string& file) {
    const auto& s = NKScreenDimensions::screen();
    auto image = NKStyle::newImage(Value(Table::record({{"name", file}, {"width", 569}, {"height", 384}})));
    image->setPosition(s.centerX, s.centerY);
    return image;
}

nk::DisplayObjectPtr generalImage(const std::string& frame, double x, double y) {
    return sheetImage(Constants::generalResourcesFolder, Constants::generalResourcesPath, "General-sheet", frame, x, y);
}

nk::Value namesOnSheet(const std::string& sheet) {
    return Value(nk::makeFunction1([sheet](const nk::Values& a) {
        Value names = NKSkeleton::namesFromDataPath(nk::arg(a, 0).asString(""));
        // Only a result with an image name is redirected to `sheet`; others pass through
        // unchanged.
        if (names["imageName"].isString()) names.asTable()->set("sheetName", sheet);
        return names;
    }, "namesOnSheet"));
}

}  // namespace ScreenParts
