#pragma once
// Small helpers shared by the construction and the states of push buttons.
#include "engine/core/Value.hpp"
#include "engine/display/DisplayObject.hpp"

namespace widget_button::looks {

// A colour given as a list of channel fractions: {gray}, {gray, alpha},
// {r, g, b} or {r, g, b, a}; anything else is opaque black.
inline nk::Color colorOf(const nk::Value& v) {
    if (!v.isTable()) return nk::Color{0, 0, 0, 1};
    const auto& t = v.asTable();
    auto at = [&](int i) { return static_cast<float>(t->get(i).asNumber(0)); };
    switch (t->length()) {
        case 1: return nk::Color{at(1), at(1), at(1), 1};
        case 2: return nk::Color{at(1), at(1), at(1), at(2)};
        case 3: return nk::Color{at(1), at(2), at(3), 1};
        default: return t->length() >= 4 ? nk::Color{at(1), at(2), at(3), at(4)} : nk::Color{0, 0, 0, 1};
    }
}

// Where an object lies in its parent's coordinates.
inline nk::Bounds rectInLayout(const nk::DisplayObject& o) { return o.localMatrix().applyBounds(o.localBounds()); }

}  // namespace widget_button::looks
