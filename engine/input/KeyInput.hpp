#pragma once
// Key events (a service): listeners in registration order, the first that
// answers true handles the key. The window reports Escape and Backspace as
// the back key, named "back".
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ListenerList.hpp"

namespace nk {

struct KeyEvent {
    std::string phase;    // "down" or "up"
    std::string keyName;  // "back", "a", "space", ...
};

class KeyInput {
public:
    using Listener = std::function<bool(const KeyEvent&)>;
    using Id = std::uint64_t;
    Id add(Listener listener);
    void remove(Id id);
    // True when a listener handled it.
    bool dispatch(const KeyEvent& e);

private:
    ListenerList<Listener> listeners_;
};

}  // namespace nk
