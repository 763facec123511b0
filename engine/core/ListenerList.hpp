#pragma once
// A list of listeners that may change while it is walked: an entry removed
// during a walk is not visited again (removals take effect at once), an entry
// added during a walk is first visited by the next walk. Entries stay in place
// while any walk runs (additions wait in a list of their own until the
// outermost walk ends), so a listener that removes itself, or clears the
// list, is never destroyed or moved while it runs; removed entries are swept
// out when the outermost walk ends (or, between walks, once they outnumber the
// live ones). Both lists keep their capacity, so a list whose size stays in
// bounds allocates nothing in steady state.
//
// `T` is the entry's payload: a callable, or a record holding one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <iterator>
#include <utility>
#include <vector>

namespace nk {

template <class T>
class ListenerList {
public:
    using Id = std::uint64_t;

    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    Id add(T item) {
        Id id = nextId_++;
        (walks_ > 0 ? added_ : entries_).push_back(Entry{id, std::move(item), true});
        ++live_;
        return id;
    }

    // Room for `n` entries, so that adding up to them allocates nothing.
    void reserve(std::size_t n) { entries_.reserve(n); }

    // False when no live entry has this id.
    bool remove(Id id) {
        Entry* e = locate(id);
        if (!e) return false;
        kill(*e);
        // One sweep for many removals: only once the removed outnumber the live.
        if (dead_ > live_) sweepIfIdle();
        return true;
    }

    // The payload of the live entry with this id, or null.
    T* find(Id id) {
        Entry* e = locate(id);
        return e ? &e->item : nullptr;
    }

    // Removes every live entry whose payload satisfies `match`; returns how many.
    template <class Match>
    std::size_t removeIf(Match&& match) {
        std::size_t n = 0;
        for (auto* list : {&entries_, &added_}) {
            for (auto& e : *list) {
                if (e.live && match(e.item)) {
                    kill(e);
                    ++n;
                }
            }
        }
        sweepIfIdle();
        return n;
    }

    void clear() {
        removeIf([](const T&) { return true; });
    }

    // Visits the live entries that were there when the walk began, in the
    // order they were added. A visitor that returns bool stops the walk by
    // returning true; `walk` then returns true.
    template <class Visit>
    bool walk(Visit&& visit) {
        Walking guard{*this};
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Entry& e = entries_[i];
            if (!e.live) continue;
            if constexpr (std::is_same_v<std::invoke_result_t<Visit&, T&>, bool>) {
                if (visit(e.item)) return true;
            } else {
                visit(e.item);
            }
        }
        return false;
    }

    // The live entries, without the walk's protection: for reads that call no listener.
    template <class Visit>
    void forEachLive(Visit&& visit) const {
        for (const auto* list : {&entries_, &added_}) {
            for (const auto& e : *list) {
                if (e.live) visit(e.item);
            }
        }
    }
    template <class Match>
    bool anyLive(Match&& match) const {
        auto liveMatch = [&](const Entry& e) { return e.live && match(e.item); };
        return std::any_of(entries_.begin(), entries_.end(), liveMatch) ||
               std::any_of(added_.begin(), added_.end(), liveMatch);
    }

    // The id of the last entry added, whether still listed or not; 0 before the first.
    Id newestId() const { return nextId_ - 1; }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    bool walking() const { return walks_ > 0; }

private:
    struct Entry {
        Id id;
        T item;
        bool live;
    };
    struct Walking {
        ListenerList& list;
        explicit Walking(ListenerList& l) : list(l) { ++list.walks_; }
        ~Walking() {
            --list.walks_;
            list.sweepIfIdle();
        }
    };

    Entry* locate(Id id) {
        // Ids grow with every addition, so each list is in id order.
        auto& list = !added_.empty() && id >= added_.front().id ? added_ : entries_;
        auto it = std::lower_bound(list.begin(), list.end(), id,
                                   [](const Entry& e, Id wanted) { return e.id < wanted; });
        return it == list.end() || it->id != id || !it->live ? nullptr : &*it;
    }
    void kill(Entry& e) {
        e.live = false;
        --live_;
        ++dead_;
    }
    void sweepIfIdle() {
        if (walks_ > 0) return;
        if (dead_ > 0) {
            std::erase_if(entries_, [](const Entry& e) { return !e.live; });
            std::erase_if(added_, [](const Entry& e) { return !e.live; });
            dead_ = 0;
        }
        if (!added_.empty()) {
            entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()),
                            std::make_move_iterator(added_.end()));
            added_.clear();
        }
    }

    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // added while a walk runs
    Id nextId_ = 1;
    std::size_t live_ = 0;
    std::size_t dead_ = 0;
    int walks_ = 0;
};

}  // namespace nk
