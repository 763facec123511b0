#pragma once
// Questions about the event listeners registered on a display object: whether
// it has any for an event, whether a given listener is among them, and which
// they are (its function listeners first, then its object listeners).
#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace NKObjectListeners {

bool hasListenerForEvent(const nk::DisplayObject& object, const std::string& event);
// A function is looked for among the function listeners, a record among the
// object listeners; any other value gives false.
bool isListenerOnObject(const nk::DisplayObject& object, const std::string& event, const nk::Value& listener);
// A new list: the function listeners in registration order, then the object listeners.
nk::TablePtr getListenersForEvent(const nk::DisplayObject& object, const std::string& event);

// Load-time work: the three global functions; the module has no value of its own.
nk::Value moduleValue();

}  // namespace NKObjectListeners
