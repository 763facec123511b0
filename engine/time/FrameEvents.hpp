#pragma once
// The per-frame event ("enterFrame"): listeners called once a frame with the
// frame's time stamp, in registration order, in the `FramePhase::EnterFrame`
// slot. A listener added during a dispatch is first called in the next frame;
// one removed during a dispatch is not called again.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
        std::shared_ptr<Listener> fn;
    };
    Runtime& runtime_;
    Runtime::HookId hook_;
    void compact();

    // In id order, so an id is found by binary search. Removed entries lose
    // their fn and are swept out after a dispatch, so removing many listeners
    // in one frame costs one pass.
    std::vector<Entry> listeners_;
    Id nextId_ = 1;
    std::size_t live_ = 0;
    std::size_t removed_ = 0;
    int dispatching_ = 0;
};

}  // namespace nk
