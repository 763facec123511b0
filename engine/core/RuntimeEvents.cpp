/*
 * Listeners for all event names share one list, and each dispatch walks it and picks by name, so
 * registration order holds without a list per name.
 */
#include "engine/core/RuntimeEvents.hpp"

namespace nk {

RuntimeEvents::Id RuntimeEvents::addEventListener(const std::string& name, Listener listener) {
    return listeners_.add(Entry{name, std::move(listener)});
}

void RuntimeEvents::removeEventListener(Id id) { listeners_.remove(id); }

void RuntimeEvents::dispatchEvent(const std::string& name, const TablePtr& event) {
    // Replaces any name the caller's record already had.
    event->set("name", name);
    listeners_.walk([&](Entry& e) {
        if (e.name == name) e.fn(event);
    });
}

bool RuntimeEvents::hasListeners(const std::string& name) const {
    return listeners_.anyLive([&](const Entry& e) { return e.name == name; });
}

}  // namespace nk
