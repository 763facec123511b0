#pragma once
// NKUI: the older generation of display constructors: a two-image push
// button with an optional label, a label placed in a bounds box, a
// word-wrapped paragraph and a full-screen image chosen by device class.
// Every text is made by the system's text constructor (so a font with a
// bitmap version gives bitmap texts). Colours are channels from 0 to 255,
// default (255, 255, 255, 255).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Geometry.hpp"
#include "nkquarnlibrary/AnchoredGroup.hpp"

namespace NKUI {

// Channels 0..255 as a colour; missing channels are 255.
nk::Color colorFrom255(const nk::Value& channels);

// A legacy button: children 1 the default image, 2 the over image, then the
// label texts (highlight, shadow and label with emboss; else the label).
//
// Parameters: `defaultSrc`, `overSrc` (required: a display object, or an
// image file shown at `defaultX` x `defaultY`, `overX` x `overY`),
// `overAlpha`, `overScale`, `text`, `size` [20], `font` [the bold system
// font], `textColor`, `offsetX`, `offsetY` [0, 0], `emboss`, `onPress`,
// `onRelease`, `onEvent` (functions; `onEvent` replaces the other two and
// gets a button event {id, isActive, target, phase "press"/"release", x, y
// from the button's top-left}; the others get the touch event), `id`, `x`, `y`.
class LegacyButton : public AnchoredGroup {
public:
    explicit LegacyButton(nk::TablePtr params);

    // Replaces the label.
    void setText(const std::string& text);
    // Shows the over image while pressed (the default image while selected);
    // the labels take the alpha of the image shown when not pressed.
    void setPressed(bool pressed);
    void setSelected(bool selected);

    bool isActive = true;    // an inactive button ignores touches
    bool isSelected = false;
    bool isFocus = false;    // holds the focus of a touch
    const nk::DisplayObjectPtr& text() const { return text_; }  // the label; null until set
    const nk::DisplayObjectPtr& shadow() const { return shadow_; }
    const nk::DisplayObjectPtr& highlight() const { return highlight_; }
    const nk::DisplayObjectPtr& defaultImage() const { return default_; }
    const nk::DisplayObjectPtr& overImage() const { return over_; }

private:
    bool touch(nk::DisplayEvent& event);
    nk::TablePtr buttonEvent(const std::string& phase, const nk::DisplayEvent& touch);
    nk::DisplayObjectPtr labelText(const std::string& text, double size);

    nk::TablePtr params_;
    nk::DisplayObjectPtr default_, over_, text_, shadow_, highlight_;
    nk::Value onPress_, onRelease_, onEvent_, id_;
};

// The button of the parameters above. Stops with a message without
// `defaultSrc` or `overSrc`.
std::shared_ptr<LegacyButton> newButton(nk::TablePtr params);

// A label in a bounds box: the shadow text (when asked for) below the label
// text, placed by the alignment in {left, top, width, height}.
class LegacyLabel : public nk::Group {
public:
    LegacyLabel(nk::TablePtr params, const nk::TablePtr& bounds);
    // Sets the text on the label and the shadow and places both again.
    void setText(const std::string& text);
    // Colours the label only.
    bool setFillColor(const nk::Paint& paint) override;
    using nk::DisplayObject::setFillColor;
    const nk::DisplayObjectPtr& label() const { return label_; }
    const nk::DisplayObjectPtr& shadow() const { return shadow_; }

private:
    void place();
    double left_, top_, width_;
    std::string align_;
    double shadowOffsetY_;
    nk::DisplayObjectPtr label_, shadow_;
};

// Parameters: `bounds` (without it: an empty group with no operations),
// `text` (required with bounds), `size` [20], `font` [the bold system font],
// `textColor`, `align` ("left", "right", else centred), `shadow`,
// `shadowOffSetY` [1].
nk::GroupPtr newLabel(nk::TablePtr params);

// A group of one text per line; `text` holds every line joined.
class Paragraph : public nk::Group {
public:
    std::string text;
};
// `params`: {size, font, lineHeight [1], color or textColor [(255, 255, 255)]}
// or a number (the size); `width` counts characters (bytes).
std::shared_ptr<Paragraph> newParagraph(const std::string& string, double width, const nk::Value& params);

// The lines of a paragraph of at most `width` bytes a line (a longer word
// takes a line of its own), broken at single spaces; a piece that is a line
// feed ends the line. Every word keeps the space that follows it.
std::vector<std::string> paragraphLines(const std::string& text, double width);

// A full-screen image in `group`, centred on the screen: on Android the file
// with "_960x540" before every "." at 16/27 of its size, on an iPad with
// "_1024x768" at 15/32; elsewhere the file at `width` x `height`.
nk::DisplayObjectPtr newImageAllRect(nk::Group& group, const std::string& file, double width, double height);

// Makes `fontName` the value of the global `globalName`.
void registerGlobalFont(const std::string& fontName, const std::string& globalName);

// The module's load-time work: the global record `NKUI` with registerGlobalFont.
nk::Value load();

}  // namespace NKUI
