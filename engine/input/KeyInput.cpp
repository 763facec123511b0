#include "engine/input/KeyInput.hpp"

#include <algorithm>

namespace nk {

KeyInput::Id KeyInput::add(Listener listener) {
    listeners_.push_back({next_, std::make_shared<Listener>(std::move(listener))});
    return next_++;
}

void KeyInput::remove(Id id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

bool KeyInput::dispatch(const KeyEvent& e) {
    auto due = listeners_;  // listeners may come and go while this runs
    for (const auto& entry : due) {
        bool still = std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& x) { return x.id == entry.id; });
        if (still && (*entry.fn)(e)) return true;
    }
    return false;
}

}  // namespace nk
