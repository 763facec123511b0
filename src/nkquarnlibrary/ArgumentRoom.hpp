#pragma once
// Argument lists kept between calls. Refilling one assigns element by element,
// and a released list keeps its texts (nothing else): a text copied into a
// slot takes the storage of the text the slot holds, or of a text some list
// gave up before (a slot that takes a number, or a list that got shorter), so
// lists whose shapes change from call to call copy no text into the heap
// either once they have held as many texts at once.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKArgumentRoom {

// A text too long to stay inside its string takes room for this many
// characters at once, so that the lists' texts reach their longest in one step.
inline constexpr std::size_t kTextRoom = 64;

namespace detail {
// Texts given up by argument lists, with their storage; one store for the
// thread's lists, stocked from the start with texts of that room. Lists that
// keep a long text for good (an object's own, from its first use) draw on the
// stock: a level's run keeps some tens, and its notifications pass the others
// from list to list.
inline std::vector<std::string>& spareTexts() {
    static constexpr std::size_t kStocked = 256, kKept = 1024;
    static thread_local std::vector<std::string> spares = [] {
        std::vector<std::string> kept(kStocked);
        kept.reserve(kKept);
        for (auto& text : kept) text.reserve(kTextRoom);
        return kept;
    }();
    return spares;
}
// Keeps a text given up when it has that room: a spare with less would have
// to grow when it is taken again.
inline void giveUp(std::string& text) {
    if (text.capacity() >= kTextRoom) spareTexts().push_back(std::move(text));
}
// `held` becomes `text`. A text that outgrows its storage takes a spare's, or
// else room as above: a short text stays inside its string.
inline void assignText(std::string& held, const std::string& text) {
    if (held.capacity() < text.size()) {
        auto& spares = spareTexts();
        auto fits = std::find_if(spares.rbegin(), spares.rend(),
                                 [&](const std::string& spare) { return spare.capacity() >= text.size(); });
        if (fits != spares.rend()) {
            std::string taken = std::move(*fits);
            *fits = std::move(spares.back());
            spares.pop_back();
            giveUp(held);
            held = std::move(taken);
        } else {
            held.reserve(std::max(text.size(), kTextRoom));
        }
    }
    held = text;
}
}  // namespace detail

// `slot` becomes `v`, a text reusing storage as above.
inline void put(nk::Value& slot, const nk::Value& v) {
    std::string* held = slot.text();
    if (v.isString()) {
        if (!held) {
            slot = nk::Value(std::string());
            held = slot.text();
        }
        detail::assignText(*held, v.asString());
        return;
    }
    if (held) detail::giveUp(*held);
    slot = v;
}

// Fills `room` slot by slot from its first; the slots beyond the last one
// filled go when the filling ends, their texts kept for later.
class Filling {
public:
    explicit Filling(nk::Values& room) : room_(room) {}
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    ~Filling() {
        for (std::size_t i = next_; i < room_.size(); ++i) {
            if (std::string* text = room_[i].text()) detail::giveUp(*text);
        }
        room_.resize(next_);
    }
    void add(const nk::Value& v) {
        if (next_ == room_.size()) room_.emplace_back();
        put(room_[next_++], v);
    }

private:
    nk::Values& room_;
    std::size_t next_ = 0;
};

// `room` becomes `head` followed by [first, last).
template <class It>
void refill(nk::Values& room, const nk::Value& head, It first, It last) {
    Filling filling(room);
    filling.add(head);
    for (; first != last; ++first) filling.add(*first);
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
