#pragma once
// The UI widget core: the package that the registry serves for `widget`
// (module "nkquarnlibrary.widgetLibrary.widget"). It keeps the button theme
// and the newer-theme flag of a runtime, and offers its controls what they
// share: the requirement check, the frame lookup in the theme's sheet, the
// base display object, the position rule and the bounds test. Its button
// constructor hands the options and the button theme to the push-button
// control (widget_button.hpp).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/AnchoredGroup.hpp"

namespace widget {

// A group whose children are anchored as one block (the centre by default).
// The children live in `content()`, in the group's own layout coordinates;
// only the content group is moved to anchor them, so a child keeps the
// position it was given there. `anchorContent()` anchors again after the
// children's bounds changed.
class BlockGroup : public AnchoredGroup {
public:
    BlockGroup();
    nk::Group& content() { return *content_; }
    const nk::GroupPtr& contentPtr() const { return content_; }
    void anchorContent() { reanchor(); }

private:
    nk::GroupPtr content_;
};

// The base object of every widget: a block group that carries the widget's
// identifier and type, and calls its removal hook once when it is removed.
class Widget : public BlockGroup {
public:
    Widget(nk::Value id, std::string widgetType, nk::Directory baseDir);
    std::string typeName() const override { return "GroupObject"; }

    const nk::Value& id() const { return id_; }
    const std::string& widgetType() const { return widgetType_; }
    nk::Directory baseDir() const { return baseDir_; }
    // Runs when the widget is removed from the display.
    void setRemovalHook(std::function<void()> hook) { removalHook_ = std::move(hook); }

private:
    nk::Value id_;
    std::string widgetType_;
    nk::Directory baseDir_;
    std::function<void()> removalHook_;
};
using WidgetPtr = std::shared_ptr<Widget>;

// ---- the core's state in the current runtime ----
// Whether the newer button theme is in use (off by default).
bool isNewerTheme();
void setNewerTheme(bool on);
// The button theme handed to the push-button control (an empty record by default).
nk::TablePtr buttonTheme();
void setButtonTheme(nk::TablePtr theme);

// ---- what the controls use ----
// Called first by every control; refuses, with "ERROR: <widgetName>: ...",
// a callback option that is given but is not a function.
void checkRequirements(const nk::TablePtr& options, const nk::TablePtr& theme, const std::string& widgetName);
// The index of the theme's frame named `frameName` in the theme's sheet
// (through the sheet data module named by the theme's `data`), or nil.
nk::Value getFrameIndex(const nk::TablePtr& theme, const std::string& frameName);

struct BaseParams {
    nk::Value id;  // nil: "widget_button"
    nk::Directory baseDir = nk::Directory::Resource;
    std::string widgetType;
};
// A new widget at (0, 0), not yet on the display.
WidgetPtr newBase(const BaseParams& params);
// Where a finished widget goes: (x, y) when both are given, else the point
// that puts its top-left corner on (left, top). A widget's position is its centre.
nk::Point calculatePosition(const nk::DisplayObject& widget, const nk::TablePtr& options);
// Whether the event's point lies within the object's bounds on screen; the
// bounds take in every child, visible or not.
bool isWithinBounds(const nk::DisplayObject& object, double contentX, double contentY);

// The button constructor: the push-button control with the button theme.
WidgetPtr newButton(const nk::TablePtr& options);

// The directory named by a value ("DocumentsDirectory", ...), or the fallback.
nk::Directory directoryNamed(const nk::Value& v, nk::Directory fallback);

// The module's value: a record with `newButton`, `isNewerTheme`,
// `setNewerTheme` and `setButtonTheme`.
nk::Value moduleValue();

}  // namespace widget
