#include "engine/core/Scope.hpp"

#include <algorithm>

namespace nk {

void Scope::cancelAll() {
    while (!entries_.empty()) {
        Entry entry = std::move(entries_.back());
        entries_.pop_back();
        if (entry.cancel) {
            entry.cancel(entry.service, entry.id);
        } else if (entry.other) {
            entry.other();
        }
    }
}

void Scope::push(Entry entry) {
    if (entries_.size() == entries_.capacity()) {
        // Before growing, drop the registrations that have ended on their own.
        std::erase_if(entries_, [](const Entry& e) { return e.live && !e.live(e.service, e.id); });
    }
    entries_.push_back(std::move(entry));
}

}  // namespace nk
