/*
 * Each query asks the display object anew, so no listener list is kept here that could go stale.
 * The globals are thin wrappers that turn script arguments into C++ ones and call the three
 * functions above them; they are bound when `moduleValue` runs.
 */
#include "nkquarnlibrary/NKObjectListeners.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"

namespace NKObjectListeners {

using Kind = nk::DisplayObject::ListenerKind;

bool hasListenerForEvent(const nk::DisplayObject& object, const std::string& event) {
    return object.hasEventListener(event);
}

bool isListenerOnObject(const nk::DisplayObject& object, const std::string& event, const nk::Value& listener) {
    if (!listener.isFunction() && !listener.isTable()) return false;
    const nk::Values listed = object.eventListeners(event, listener.isFunction() ? Kind::Function : Kind::Object);
    return std::find(listed.begin(), listed.end(), listener) != listed.end();
}

nk::TablePtr getListenersForEvent(const nk::DisplayObject& object, const std::string& event) {
    auto list = nk::Table::make();
    // The order of the kinds fixes the order of the result. An event without listeners gives an
    // empty table, so callers can walk it without a nil check.
    for (Kind kind : {Kind::Function, Kind::Object}) {
        for (const auto& l : object.eventListeners(event, kind)) list->append(l);
    }
    return list;
}

nk::Value moduleValue() {
    auto& runtime = nk::rt();
    // The queries expect a display object; anything else has no listeners.
    auto objectOf = [](const nk::Values& a) { return nk::arg(a, 0).as<nk::DisplayObject>(); };
    // `o &&` keeps the dereference from running on a value that is not a display object.
    runtime.setGlobal("hasListenerForEvent", nk::makeFunction1([objectOf](const nk::Values& a) {
        auto o = objectOf(a);
        return nk::Value(o && hasListenerForEvent(*o, nk::arg(a, 1).asString("")));
    }, "hasListenerForEvent"));
    runtime.setGlobal("isListenerOnObject", nk::makeFunction1([objectOf](const nk::Values& a) {
        auto o = objectOf(a);
        return nk::Value(o && isListenerOnObject(*o, nk::arg(a, 1).asString(""), nk::arg(a, 2)));
    }, "isListenerOnObject"));
    runtime.setGlobal("getListenersForEvent", nk::makeFunction1([objectOf](const nk::Values& a) {
        auto o = objectOf(a);
        // The fallback is a new table on each call, so a caller may change it freely.
        return nk::Value(o ? getListenersForEvent(*o, nk::arg(a, 1).asString("")) : nk::Table::make());
    }, "getListenersForEvent"));
    return {};
}

}  // namespace NKObjectListeners
