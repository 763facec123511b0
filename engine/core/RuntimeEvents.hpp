#pragma once
// Named runtime events ("unhandledError", ...): listeners by event name, called
// in registration order with the event record, whose `name` is the event's name.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ListenerList.hpp"
#include "engine/core/Value.hpp"

namespace nk {

class RuntimeEvents {
public:
    using Listener = std::function<void(const TablePtr& event)>;
    using Id = std::uint64_t;

    Id addEventListener(const std::string& name, Listener listener);
    void removeEventListener(Id id);
    // Sets `name` in the record and calls the listeners registered for it when
    // the dispatch began and still registered when their turn comes.
    void dispatchEvent(const std::string& name, const TablePtr& event);
    bool hasListeners(const std::string& name) const;

private:
    struct Entry {
        std::string name;
        Listener fn;
    };
    ListenerList<Entry> listeners_;
};

}  // namespace nk
