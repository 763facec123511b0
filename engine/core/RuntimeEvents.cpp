#include "engine/core/RuntimeEvents.hpp"

#include <algorithm>

namespace nk {

RuntimeEvents::Id RuntimeEvents::addEventListener(const std::string& name, Listener listener) {
    listeners_.push_back({nextId_, name, std::make_shared<Listener>(std::move(listener))});
    return nextId_++;
}

void RuntimeEvents::removeEventListener(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void RuntimeEvents::dispatchEvent(const std::string& name, const TablePtr& event) {
    event->set("name", name);
    std::vector<Entry> snapshot;
    for (const auto& e : listeners_) {
        if (e.name == name) snapshot.push_back(e);
    }
    for (const auto& e : snapshot) {
        bool live = std::any_of(listeners_.begin(), listeners_.end(),
                                [&](const Entry& x) { return x.id == e.id; });
        if (live) (*e.fn)(event);
    }
}

bool RuntimeEvents::hasListeners(const std::string& name) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Entry& e) { return e.name == name; });
}

}  // namespace nk
