#pragma once
// The button core (module "nkquarnlibrary.NKWidget.Core.NKButton"): the touch
// behaviour shared by the library's newer buttons. A button base builds the
// group and its looks and fills a configuration record; `addFeaturesTo` then
// adds an invisible touch area, the touch focus, the tracking of a held touch
// in and out of the bounds, and calls of the configuration's look callbacks
// (`graphics`: pressing, pressed, releasing, released) and action callbacks
// (`action`: onPress, onDrag, onCrossToInBounds, onCrossToOutBounds,
// onReleaseInBounds, onReleaseOutBounds, onCancel, onEvent). Callbacks are
// function values called with the button group and the touch event record
// {name, phase, x, y, xStart, yStart, id, time}; the configuration is read at
// every touch, so later changes take effect.
#include <memory>
#include <optional>

#include "engine/core/Value.hpp"
#include "engine/display/Event.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"

namespace NKButton {

// The `nkbutton` field of a button group.
class Core : public nk::Object {
public:
    std::string typeName() const override { return "nkbutton"; }
    const nk::TablePtr& config() const { return config_; }
    const std::shared_ptr<nk::Rect>& touchArea() const { return touchArea_; }

    // Replaces the touch area by a new one of the configuration's current size.
    void setupInteraction();
    // Whether the touch area takes touches (true) or lets them pass.
    void setActive(bool active);
    // Whether a content point lies within width/2 and height/2 of the group's origin.
    bool isInBounds(double x, double y) const;
    // True while a held touch is inside, false while outside, none when no touch is held.
    std::optional<bool> getTouchState() const { return held_ ? std::optional<bool>(inBounds_) : std::nullopt; }
    // Handles a copy of the event in the phase "cancelled".
    void cancelTouch(const nk::DisplayEvent& event);
    // The touch listener of the touch area.
    bool handle(nk::DisplayEvent& event);

private:
    friend nk::GroupPtr addFeaturesTo(const nk::GroupPtr& group, const nk::TablePtr& config);
    void look(const char* name, nk::DisplayEvent& e);
    nk::Value action(const char* name, nk::DisplayEvent& e);
    nk::Value callback(const char* group, const char* name) const;
    nk::Values args(nk::DisplayEvent& e);
    void forgetTouch(const nk::DisplayEvent& e);

    std::weak_ptr<nk::Group> group_;
    nk::TablePtr config_;
    std::shared_ptr<nk::Rect> touchArea_;
    std::shared_ptr<nk::Rect> debugRect_;
    nk::ListenerId listener_ = 0;
    bool active_ = false;
    bool held_ = false;
    nk::TouchId touchId_ = 0;
    bool inBounds_ = false;
};
using CorePtr = std::shared_ptr<Core>;

// Gives the group the touch behaviour for the configuration; a group that has
// an `nkbutton` field already is returned unchanged.
nk::GroupPtr addFeaturesTo(const nk::GroupPtr& group, const nk::TablePtr& config);
// The core of a button group, or null.
CorePtr coreOf(nk::DisplayObject& group);
// The configuration behind a button's `nkbutton` field: the core's, or the
// `config` of a stand-in record {config} (a state of a multi-state button).
nk::TablePtr touchConfigOf(nk::DisplayObject& button);
// The defaults: pressing continues to pressed, releasing to released, the
// other looks and actions do nothing, onEvent answers true.
nk::TablePtr defaults();
// While on, every touch area made gets a visible rectangle behind it (off at start).
void setDebug(bool on);

nk::Value moduleValue();

}  // namespace NKButton
