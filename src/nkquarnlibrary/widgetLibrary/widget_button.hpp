#pragma once
// The push-button control (module "nkquarnlibrary.widgetLibrary.widget_button"):
// a button built from one options record and the widget core's button theme,
// with one look (two sheet frames, two image files, nine sheet slices, a
// vector shape or a bare text), a label, optional extra content per state,
// and the callbacks onPress, onRelease, onDrag and onEvent.
//
// Options are an nk::Value record as callers write it (keys: left, top, x,
// y, id, baseDir, width, height, label, labelColor, labelScale, font,
// fontSize, labelWidth, labelHeight, labelAlign, labelXOffset, labelYOffset,
// emboss, isEnabled, onPress, onRelease, onDrag, onEvent, sheet,
// defaultFrame, overFrame, the nine-slice frames, defaultFile, overFile,
// shape, cornerRadius, radius, vertices, fillColor, strokeColor,
// strokeWidth, textOnly, extraContent). Callbacks are nk::Function values
// (wrap a C++ callable with nk::makeFunction); each gets the event record
// {name, phase, x, y, xStart, yStart, id, time, target, button} and, for
// onDrag, withinBounds. Colours are lists of fractions {r, g, b[, a]}.
//
// A button's position is its centre. Its children live in `content()`, in
// layout coordinates whose origin is the top-left corner of the main visual.
#include <array>
#include <memory>
#include <string>

#include "engine/display/ImageSheet.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace widget_button {

inline constexpr const char* kWidgetName = "widget_button";

enum class Look { TwoFrame, ImageFiles, NineSlice, Shape, TextOnly };

// The nine slices in their layout order (rows top to bottom, columns left to right).
enum Slice { TopLeft, TopMiddle, TopRight, MiddleLeft, Middle, MiddleRight, BottomLeft, BottomMiddle, BottomRight };

class PushButton : public widget::Widget {
public:
    PushButton(nk::Value id, nk::Directory baseDir, Look look);

    // ---- methods ----
    // Replaces the label's text (a number shows as its text) and places the label again.
    void setLabel(const nk::Value& text);
    std::string getLabel() const;
    // Stores the enabled state; the look does not change.
    void setEnabled(bool enabled) { touch_.isEnabled = enabled; }
    // Colours the look's visuals (the label only in the text-only look).
    bool setFillColor(const nk::Paint& paint) override;
    using nk::DisplayObject::setFillColor;
    // Shape look only: the shape's outline colour.
    void setStrokeColor(nk::Color color);
    // Shows the released look and lets go of any touch the button holds.
    void loseFocus();
    // The removal hook: the sheet looks drop their sheet.
    void finalizeButton() { imageSheet_.reset(); }

    // ---- the state of the look and of touches ----
    // "over" shows the pressed look, "default" the released one.
    void setState(const std::string& state);
    const std::string& getState() const { return touch_.pressedState; }
    bool isEnabled() const { return touch_.isEnabled; }
    bool isFocus() const { return touch_.isFocus; }
    Look look() const { return look_; }
    // The look's main visual (the label in the text-only look; null in the nine-slice look).
    const nk::DisplayObjectPtr& view() const { return view_; }
    // The pressed image of the image-file and shape looks.
    const nk::DisplayObjectPtr& overImage() const { return over_; }
    // The label (in the text-only look it is also the main visual).
    const nk::DisplayObjectPtr& label() const { return label_; }
    const std::shared_ptr<nk::ImageSheet>& imageSheet() const { return imageSheet_; }
    const nk::GroupPtr& extraView() const { return extra_.holder; }
    const nk::DisplayObjectPtr& slice(Slice s) const { return slices_[s]; }
    // Withdraws the press, drag and release callbacks (a state button's removeTouchListeners).
    void withdrawCallbacks();

private:
    friend class Builder;
    bool touchListener(nk::DisplayEvent& event);
    void manageButtonTouch(nk::DisplayEvent& event);
    void endTouch(nk::TouchId id);
    void fadeLabel(double alpha);
    void placeViewAtOrigin();
    void placeLabel(bool withY);
    void showLabelState(const std::string& state);
    bool withinBounds(const nk::DisplayEvent& event) const;
    nk::TablePtr eventRecord(const nk::DisplayEvent& event);

    struct TouchState {
        bool isEnabled = true;
        std::string pressedState = "default";
        bool isFocus = false;
        nk::Value onPress, onRelease, onDrag, onEvent;
    };
    struct Extra {
        nk::GroupPtr holder;
        nk::DisplayObjectPtr defaultObject, overObject;
    };

    Look look_;
    TouchState touch_;
    nk::DisplayObjectPtr view_, over_, label_;
    std::shared_ptr<nk::ImageSheet> imageSheet_;
    std::array<nk::DisplayObjectPtr, 9> slices_{};
    std::array<double, 9> sliceWidth_{}, sliceHeight_{};  // remembered stretched sizes, 0: not stretched
    Extra extra_;
    // The label's records (the caller's own, or the shared defaults) and its placement.
    nk::TablePtr labelColor_, labelScale_;
    std::string labelAlign_;
    double labelXOffset_ = 0, labelYOffset_ = 0;
    double nineWidth_ = 0, nineHeight_ = 0;
    // Shape look.
    nk::TablePtr fillColor_, strokeColor_;
    bool hasStroke_ = false, hasAlphaFade_ = false;
};
using PushButtonPtr = std::shared_ptr<PushButton>;

// Builds a button from the options and the theme (either may be null: an
// empty record), placed by the position rule. A request that selects no look
// gives a bare widget (no visuals, label, methods or touch handling).
// Stops with "ERROR: widget_button: <text>" before anything is made.
widget::WidgetPtr create(const nk::TablePtr& options, const nk::TablePtr& theme);
// The push button behind a widget, or null for a bare one.
PushButtonPtr asButton(const widget::WidgetPtr& widget);

// The module's value: {new = function(options, theme), _widgetName = "widget_button"}.
nk::Value moduleValue();

}  // namespace widget_button
