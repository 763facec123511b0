/*
 * Ties one frame hook to a listener list: the runtime calls `dispatch` through the hook, which
 * counts the dispatch and then walks the listeners.
 */
#include "engine/time/FrameEvents.hpp"

namespace nk {

FrameEvents::FrameEvents(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addFrameHook(FramePhase::EnterFrame, [this](const FrameInfo& f) { dispatch(f); });
}

// The hook's lambda holds `this`, so it must not outlive the object.
FrameEvents::~FrameEvents() { runtime_.removeFrameHook(hook_); }

FrameEvents::Id FrameEvents::addEnterFrameListener(Listener listener) { return listeners_.add(std::move(listener)); }

void FrameEvents::removeEnterFrameListener(Id id) { listeners_.remove(id); }

void FrameEvents::dispatch(const FrameInfo& frame) {
    ++dispatches_;
    listeners_.walk([&frame](Listener& fn) { fn(frame); });
}

}  // namespace nk
