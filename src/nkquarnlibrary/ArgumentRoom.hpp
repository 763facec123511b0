#pragma once
// Argument lists kept between calls. Refilling one assigns element by element,
// and a released list keeps its texts (nothing else): a call whose arguments
// have the shape of the last one's copies no text into the heap.
#include <cstddef>

#include "engine/core/Value.hpp"

namespace NKArgumentRoom {

// `room` becomes `head` followed by [first, last).
template <class It>
void refill(nk::Values& room, const nk::Value& head, It first, It last) {
    std::size_t i = 0;
    auto put = [&](const nk::Value& v) {
        if (i < room.size()) room[i] = v;
        else room.push_back(v);
        ++i;
    };
    put(head);
    for (; first != last; ++first) put(*first);
    room.resize(i);
}

// Lets go of every table, function and object of `room`; its texts stay for the next refill.
// An object that goes with its last reference may refill the room as it goes: each value
// is let go outside the room, which is read again afterwards.
inline void release(nk::Values& room) {
    for (std::size_t i = 0; i < room.size(); ++i) {
        if (room[i].isString()) continue;
        nk::Value gone = std::move(room[i]);
        room[i] = nk::Value();
    }
}

}  // namespace NKArgumentRoom
