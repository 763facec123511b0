#pragma once
// The pieces the menu screens and popups are made of: texts in the game font
// "muroslant" with a colour of the palette, and the general stylesheet's
// push buttons (Green, Red, OK, Close ...) with a label and a release action.
#include <functional>
#include <string>

#include "engine/display/DisplayObject.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace ScreenParts {

inline constexpr const char* kFont = "muroslant";

struct TextLook {
    std::string label;
    double size = 20;
    const char* colour = "Cream";
    double x = 0, y = 0;
    bool shadow = false;     // black, offset by (1, 1)
    double width = 0;        // > 0: aligned in that width
    const char* align = "center";
};
nk::DisplayObjectPtr text(const TextLook& look);

// A button of the general stylesheet; the action runs on release.
// A label size of 0 keeps the style's.
widget::WidgetPtr generalButton(const char* style, const std::string& label, std::function<void()> onRelease,
                                double x, double y, double labelSize = 0);

// A box of the general stylesheet's style `Default`, centred at (x, y).
nk::DisplayObjectPtr generalBox(double width, double height, double x, double y);

// An image of a frame of the sheet "<sheet>" whose image lies in `folder`
// and whose descriptor module lies under `path`; null when the sheet lacks it.
nk::DisplayObjectPtr sheetImage(const std::string& folder, const std::string& path, const std::string& sheet,
                                const std::string& frame, double x, double y);
// A push button of two frames of a sheet ({imageSheet, sheetInfo}); the
// action runs on release.
widget::WidgetPtr sheetButton(const nk::TablePtr& sheet, const std::string& shown, const std::string& pressed,
                              std::function<void()> onRelease, double x, double y);
// The button style of two frames of a sheet.
nk::TablePtr frameLook(const nk::TablePtr& sheet, const std::string& shown, const std::string& pressed);
// The broadcast names of a screen's or widget's `gameObjectNotifications`
// record {pause, resume, stop} (each may be absent), as a game object takes them.
NKGameObject::Notifications notificationsOf(const nk::Value& names);
// A screen's full background picture (569 x 384 points, wider and taller than
// every screen), centred on the screen; `file` lies in the resource directory.
nk::DisplayObjectPtr screenBackground(const std::string& file);
// An image of a frame of the general sheet.
nk::DisplayObjectPtr generalImage(const std::string& frame, double x, double y);
// A skeleton's `namesFromDataPath` for a skeleton drawn from one sheet: an
// attachment "folder/name" is the frame `name` of `sheet` whatever the folder,
// unless the folder begins with "_" (a custom attachment of that type).
nk::Value namesOnSheet(const std::string& sheet);

}  // namespace ScreenParts
