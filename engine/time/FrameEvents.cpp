#include "engine/time/FrameEvents.hpp"

#include <algorithm>

namespace nk {

FrameEvents::FrameEvents(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addFrameHook(FramePhase::EnterFrame, [this](const FrameInfo& f) { dispatch(f); });
}

FrameEvents::~FrameEvents() { runtime_.removeFrameHook(hook_); }

FrameEvents::Id FrameEvents::addEnterFrameListener(Listener listener) {
    Id id = nextId_++;
    listeners_.push_back(Entry{id, std::move(listener)});
    ++live_;
    return id;
}

void FrameEvents::removeEnterFrameListener(Id id) {
    auto it = std::lower_bound(listeners_.begin(), listeners_.end(), id,
                               [](const Entry& e, Id wanted) { return e.id < wanted; });
    if (it == listeners_.end() || it->id != id || !it->live) return;
    it->live = false;
    --live_;
    ++removed_;
    // Outside a dispatch, sweep once the removed ones outnumber the live ones.
    if (dispatching_ == 0 && removed_ > live_) compact();
}

void FrameEvents::compact() {
    std::erase_if(listeners_, [](const Entry& e) { return !e.live; });
    removed_ = 0;
}

void FrameEvents::dispatch(const FrameInfo& frame) {
    ++dispatching_;
    struct Done {
        FrameEvents& s;
        ~Done() {
            if (--s.dispatching_ == 0 && s.removed_ > 0) s.compact();
        }
    } done{*this};
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = listeners_[i];
        if (e.live) e.fn(frame);
    }
}

}  // namespace nk
