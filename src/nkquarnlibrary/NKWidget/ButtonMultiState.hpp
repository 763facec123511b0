#pragma once
// The multi-state button (module "nkquarnlibrary.NKWidget.ButtonMultiState"):
// one touch area that shows and acts as one of several base buttons, its
// states, built by name from `config.stateBuilders` and swapped with
// `setState`. It is a display group and a game object without callbacks of
// its own; a state's button that is a game object is its child, so it
// follows the button's start, pause, resume and stop.
//
// The touch core reads two forwarders instead of looks and actions of its
// own. Each read is resolved at that moment against the current state's
// configuration (then the core's defaults): a look is called with the
// state's button, an action with the multi-state button. A swap inside an
// action therefore acts from the very next touch phase.
//
// Configuration: `width`, `height` (required), `stateBuilders` (state name
// to a function building a fresh base button without touch behaviour),
// `initialState`, optional `gameObjectNotifications`.
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace ButtonMultiState {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKWidget.ButtonMultiState";

class MultiStateButton : public nk::Group {
public:
    const nk::TablePtr& config() const { return config_; }
    const nk::GroupPtr& contentGroup() const { return contentGroup_; }
    const nk::GroupPtr& current() const { return current_; }
    const nk::Value& currentState() const { return currentState_; }
    NKGameObject::GameObject& gameObject() const { return *gameObject_; }

    // Replaces the current state's button by a fresh one of `stateName`,
    // shown pressed while a touch is held inside the button.
    void setState(const nk::Value& stateName);

private:
    friend std::shared_ptr<MultiStateButton> newButton(const nk::TablePtr& config);
    nk::TablePtr config_;
    nk::GroupPtr contentGroup_, current_;
    nk::Value currentState_;
    NKGameObject::GameObjectPtr gameObject_;
    nk::TablePtr looks_;  // the look forwarder
};
using MultiStateButtonPtr = std::shared_ptr<MultiStateButton>;

// Returned not started. Stops when `width` or `height` is no number.
MultiStateButtonPtr newButton(const nk::TablePtr& config);

nk::Value moduleValue();

}  // namespace ButtonMultiState
