#include "engine/time/FrameEvents.hpp"

#include <algorithm>

namespace nk {

FrameEvents::FrameEvents(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addFrameHook(FramePhase::EnterFrame, [this](const FrameInfo& f) { dispatch(f); });
}

FrameEvents::~FrameEvents() { runtime_.removeFrameHook(hook_); }

FrameEvents::Id FrameEvents::addEnterFrameListener(Listener listener) {
    Id id = nextId_++;
    listeners_.push_back(Entry{id, std::make_shared<Listener>(std::move(listener))});
    return id;
}

void FrameEvents::removeEnterFrameListener(Id id) {
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == listeners_.end()) return;
    if (dispatching_ > 0) {
        it->fn.reset();
        removedDuringDispatch_ = true;
    } else {
        listeners_.erase(it);
    }
}

std::size_t FrameEvents::listenerCount() const {
    return std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return e.fn != nullptr; });
}

void FrameEvents::dispatch(const FrameInfo& frame) {
    ++dispatching_;
    struct Done {
        FrameEvents& s;
        ~Done() {
            if (--s.dispatching_ == 0 && s.removedDuringDispatch_) {
                std::erase_if(s.listeners_, [](const Entry& e) { return e.fn == nullptr; });
                s.removedDuringDispatch_ = false;
            }
        }
    } done{*this};
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!listeners_[i].fn) continue;
        auto fn = listeners_[i].fn;  // the listener may remove itself
        (*fn)(frame);
    }
}

}  // namespace nk
