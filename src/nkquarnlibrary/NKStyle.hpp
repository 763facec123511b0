#pragma once
// NKStyle (module "nkquarnlibrary.NKStyle"): the style-sheet UI builder.
// Every constructor takes one params record, completes it IN PLACE with its
// defaults (NKTable::insertDefaultKeys: default sub-records are shared), and
// builds a display object whose look comes from a style record. A style is
// a record, a builder (a function returning a record) or a style ID looked up
// in a style sheet: a module path, a sheet record, or the default sheet
// (bound lazily to the global `configNKStyle`).
//
// The default records are built once, when the module loads, from the screen
// globals of that moment; constructors load the module first when needed.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Sprite.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKStateButton.hpp"
#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace NKStyle {

class Box;
class Header;
class Holder;
namespace detail {
struct Version;
// The constructors every version of the builder shares (NKStyleDefaults.hpp).
std::shared_ptr<Box> box(nk::TablePtr params, const Version& v);
std::shared_ptr<Header> header(nk::TablePtr params, const Version& v);
std::shared_ptr<Holder> holder(nk::TablePtr params, const Version& v);
}  // namespace detail

inline constexpr const char* kModulePath = "nkquarnlibrary.NKStyle";

// ---- the module ----
// Load-time work: rebinds `widget` through the registry, loads NKParallax,
// NKText, NKStateButton and NKScrollList, and builds the default records.
void load();
// Loads the module through the registry when it has not loaded in this runtime.
void ensureLoaded();
// The screen globals as they were when the module loaded.
const NKScreenDimensions::Screen& screenAtLoad();
// The module's value: a record of the constructors (each takes the params record).
nk::Value moduleValue();

// ---- style sheets and styles ----
void configureDefaultStyleSheet(const nk::Value& pathOrTable);
// Binds the default sheet if needed; nil while `configNKStyle` does not exist.
nk::Value defaultStyleSheet();
// The sheet's map for a style type, or null (the default sheet's map may be absent).
nk::TablePtr getStyleSheet(const nk::Value& styleSheet, const std::string& type);
// The style record; null only where `allowAbsent` (shadow styles).
nk::TablePtr getStyle(const nk::Value& style, const nk::TablePtr& map, const std::string& messageName,
                      bool allowAbsent = false);
// Completes `params` in place with `defaults` (an absent record becomes a new one).
nk::TablePtr complete(nk::TablePtr params, const nk::TablePtr& defaults);

// ---- helpers shared by the constructors ----
// A colour list {r, g, b[, a]} of fractions.
nk::Color colorOf(const nk::Value& list);
// Moves the children so that the middle of their bounds is the group's origin.
void centreOnContents(nk::Group& group);
// The display object an image builder or style builder value returned.
nk::DisplayObjectPtr displayObjectOf(const nk::Value& v);

// ---- images ----
// An image from image params, an image builder's result, or null for anything else.
nk::DisplayObjectPtr newImage(const nk::Value& params);
std::optional<std::pair<double, double>> getImageSize(const nk::TablePtr& params);
nk::DisplayObjectPtr newBackgroundImage(const nk::Value& params);

class TiledImage : public nk::Group {
public:
    // Every tile, in the order built.
    const std::vector<nk::DisplayObjectPtr>& images() const { return images_; }
    // Colours every tile.
    bool setFillColor(const nk::Paint& paint) override;
    using nk::DisplayObject::setFillColor;

protected:
    friend class TiledBuilder;
    std::vector<nk::DisplayObjectPtr> images_;
};
using TiledImagePtr = std::shared_ptr<TiledImage>;

class TiledSprite : public TiledImage {
public:
    void play();
    void pause();
    void setSequence(const std::string& name);
};

std::shared_ptr<TiledImage> newTiledImage(nk::TablePtr params);
std::shared_ptr<TiledSprite> newTiledSprite(nk::TablePtr params);

// ---- texts, buttons and state controls ----
nk::DisplayObjectPtr newText(nk::TablePtr params);
nk::DisplayObjectPtr newMultilineText(nk::TablePtr params);
nk::DisplayObjectPtr newAlignedText(nk::TablePtr params);
nk::DisplayObjectPtr newUpdatableText(nk::TablePtr params);
// Push-button options for a style: a deep copy of it with the sheet and frames.
nk::TablePtr getButtonParamsForStyle(const nk::Value& styleOrIndex, const nk::Value& styleSheet);
widget::WidgetPtr newButton(nk::TablePtr params);
NKStateButton::StateButtonPtr newStateButton(nk::TablePtr params);

// A sprite with one single-frame sequence per state value.
class StateImage : public nk::Sprite {
public:
    using nk::Sprite::Sprite;
    // State value to sequence name.
    const nk::TablePtr& stateToSequenceKey() const { return stateToSequenceKey_; }
    const nk::Value& imageState() const { return imageState_; }
    // A state without a frame leaves the shown frame as it is and is still noted.
    void setImageState(const nk::Value& state);

private:
    friend std::shared_ptr<StateImage> newStateImage(const nk::TablePtr& params);
    nk::TablePtr stateToSequenceKey_;
    nk::Value imageState_;
};
std::shared_ptr<StateImage> newStateImage(const nk::TablePtr& params);

// ---- boxes, backgrounds, borders, headers and holders ----
nk::DisplayObjectPtr newGradient(nk::TablePtr params);
nk::DisplayObjectPtr newBackground(nk::TablePtr params);
nk::GroupPtr newBorder(nk::TablePtr params);

class Box : public nk::Group {
public:
    const nk::DisplayObjectPtr& background() const { return background_; }
    const nk::GroupPtr& border() const { return border_; }

private:
    friend std::shared_ptr<Box> detail::box(nk::TablePtr params, const detail::Version& v);
    nk::DisplayObjectPtr background_;
    nk::GroupPtr border_;
};
std::shared_ptr<Box> newBox(nk::TablePtr params);

class Header : public nk::Group {
public:
    const nk::DisplayObjectPtr& label() const { return label_; }
    void setText(const std::string& text);

private:
    friend std::shared_ptr<Header> detail::header(nk::TablePtr params, const detail::Version& v);
    nk::DisplayObjectPtr label_;
};
std::shared_ptr<Header> newHeader(nk::TablePtr params);

class Holder : public nk::Group {
public:
    const nk::DisplayObjectPtr& background() const { return background_; }
    const nk::DisplayObjectPtr& label() const { return label_; }
    // Sets the label's text and puts back its position and anchor.
    void setValue(const std::string& text);

private:
    friend std::shared_ptr<Holder> detail::holder(nk::TablePtr params, const detail::Version& v);
    nk::DisplayObjectPtr background_, label_;
};
std::shared_ptr<Holder> newHolder(nk::TablePtr params);

}  // namespace NKStyle
