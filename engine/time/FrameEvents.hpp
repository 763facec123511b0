#pragma once
// The per-frame event ("enterFrame"): listeners called once a frame with the
// frame's time stamp, in registration order, in the `FramePhase::EnterFrame`
// slot. A listener added during a dispatch is first called in the next frame;
// one removed during a dispatch is not called again.
#include <cstdint>
#include <functional>
#include <deque>

#include "engine/core/Runtime.hpp"

namespace nk {

class FrameEvents {
public:
    using Listener = std::function<void(const FrameInfo&)>;
    using Id = std::uint64_t;

    explicit FrameEvents(Runtime& runtime);
    ~FrameEvents();
    FrameEvents(const FrameEvents&) = delete;
    FrameEvents& operator=(const FrameEvents&) = delete;

    Id addEnterFrameListener(Listener listener);
    void removeEnterFrameListener(Id id);
    std::size_t listenerCount() const { return live_; }

    void dispatch(const FrameInfo& frame);

private:
    struct Entry {
        Id id;
        Listener fn;
        bool live = true;
    };
    Runtime& runtime_;
    Runtime::HookId hook_;
    void compact();

    // In id order, so an id is found by binary search. Removed entries are
    // marked and swept out after a dispatch, so removing many listeners in one
    // frame costs one pass, and a listener that removes itself is never
    // destroyed while it runs. A deque keeps a running listener in place when
    // others are added during the dispatch.
    std::deque<Entry> listeners_;
    Id nextId_ = 1;
    std::size_t live_ = 0;
    std::size_t removed_ = 0;
    int dispatching_ = 0;
};

}  // namespace nk
