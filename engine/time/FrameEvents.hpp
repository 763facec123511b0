#pragma once
// The per-frame event ("enterFrame"): listeners called once a frame with the
// frame's time stamp, in registration order, in the `FramePhase::EnterFrame`
// slot. A listener added during a dispatch is first called in the next frame;
// one removed during a dispatch is not called again.
#include <cstdint>
#include <functional>

#include "engine/core/ListenerList.hpp"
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
    std::size_t listenerCount() const { return listeners_.size(); }
    // The id of the last listener added (live or not); 0 before the first.
    Id newestListener() const { return listeners_.newestId(); }
    bool dispatching() const { return listeners_.walking(); }
    // Dispatches begun so far.
    std::uint64_t dispatchCount() const { return dispatches_; }

    void dispatch(const FrameInfo& frame);

private:
    Runtime& runtime_;
    Runtime::HookId hook_;
    ListenerList<Listener> listeners_;
    std::uint64_t dispatches_ = 0;
};

}  // namespace nk
