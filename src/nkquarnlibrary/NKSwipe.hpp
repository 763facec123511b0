#pragma once
// Swipe events for any display object: once a swipe listener is added, a
// touch on the object that travels beyond `xLimit` / `yLimit` from its start
// (strictly), or ends at `speedSensitivity` points per second or faster on an
// axis, makes the object dispatch "swipe" with `direction` "left", "right",
// "up" or "down" (screen directions, y grows downwards). At most one judgement
// per touch: both axes are tested in the same step, the horizontal swipe is
// sent first. The listener never handles the touch, so it also reaches the
// object's other listeners.
#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace NKSwipe {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKSwipe";
inline constexpr const char* kSwipeEvent = "swipe";
inline constexpr const char* kListenerField = "swipeEventListener";

// Completes `params` in place ({speedSensitivity 100, xLimit and yLimit
// infinite}) unless the object already has a swipe listener, which wins.
void addSwipeEventListener(const nk::DisplayObjectPtr& obj, const nk::TablePtr& params = nullptr);
void removeSwipeEventListener(const nk::DisplayObjectPtr& obj);

// The module record {addSwipeEventListener, removeSwipeEventListener}.
nk::Value moduleValue();

}  // namespace NKSwipe
