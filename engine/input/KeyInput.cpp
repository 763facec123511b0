/*
 * Keeps the key listeners and offers them each dispatched key event, returning what the walk over
 * them yields.
 */
#include "engine/input/KeyInput.hpp"

namespace nk {

KeyInput::Id KeyInput::add(Listener listener) { return listeners_.add(std::move(listener)); }

void KeyInput::remove(Id id) { listeners_.remove(id); }

bool KeyInput::dispatch(const KeyEvent& e) {
    return listeners_.walk([&e](Listener& listener) { return listener(e); });
}

}  // namespace nk
