#pragma once
// State buttons (module "nkquarnlibrary.NKStateButton"): one push button per
// state, exactly one of them visible. A state button never changes state by
// itself; its owner calls setState, goToNextState or goToPreviousState,
// usually from the release callbacks of its buttons.
//
// A state is named by its position (a number, counting from 1) or by its
// state value (any other value, the `state` field of its options record).
#include <memory>
#include <vector>

#include "nkquarnlibrary/widgetLibrary/widget.hpp"

namespace NKStateButton {

class StateButton : public widget::BlockGroup {
public:
    // The push buttons, position p at index p - 1.
    const std::vector<widget::WidgetPtr>& buttons() const { return buttons_; }
    // The caller's `states` list, with each state value mapped to its position.
    const nk::TablePtr& states() const { return states_; }
    const nk::Value& initialState() const { return initialState_; }
    // The state value of the visible button (nil when it has none, or before any state was shown).
    const nk::Value& currentState() const { return currentState_; }
    // The position of the visible button (nil before any state was shown).
    const nk::Value& currentStateIndex() const { return currentStateIndex_; }

    // A value or position that names no state changes nothing.
    void setState(const nk::Value& indexOrState);
    // Without a current state, the next state is the first and the previous one the last.
    void goToNextState();
    void goToPreviousState();
    widget::WidgetPtr getButtonForState(const nk::Value& indexOrState) const;
    widget::WidgetPtr currentStateButton() const;
    // Withdraws the press, drag and release callbacks of every state's button.
    void removeTouchListeners();

private:
    friend std::shared_ptr<StateButton> newButton(const nk::TablePtr& params);
    std::size_t positionOf(const nk::Value& indexOrState) const;  // 0: none
    void show(std::size_t position);

    std::vector<widget::WidgetPtr> buttons_;
    nk::TablePtr states_;
    nk::Value initialState_, currentState_, currentStateIndex_;
};
using StateButtonPtr = std::shared_ptr<StateButton>;

// Parameters `states` (a list of push-button options, each with an optional
// `state` value; default: an empty list) and `initialState` (default 1),
// written into the caller's record. Shows the initial state.
StateButtonPtr newButton(const nk::TablePtr& params);
// The image-list form: one legacy button per image pair, in a plain group.
// Parameters `buttons` (default images: display objects or image files; at
// least two), `buttonsOver` (the over images by position), `defaultVisible`
// (the position shown at first) and the lists `onPressArray` and
// `onReleaseArray` (both required; entries that are not functions are
// skipped). Releasing button i shows button i + 1 (the first after the
// last), then calls onReleaseArray[i]; both callbacks get no arguments.
nk::GroupPtr newImageListButton(const nk::TablePtr& params);

// The state button a push button belongs to (null for any other object).
StateButtonPtr stateButtonOf(const nk::DisplayObject& pushButton);

// The module's value: a record with `newButton` and `new` (the image-list form).
nk::Value moduleValue();

}  // namespace NKStateButton
