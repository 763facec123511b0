#include "engine/time/TimerService.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"

namespace nk {

TimerService::TimerService(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.addFrameHook(FramePhase::Timers, [this](const FrameInfo& f) { fireDue(f.time); });
}

TimerService::~TimerService() {
    runtime_.removeFrameHook(hook_);
    // Callbacks may hold objects whose destruction cancels timers: let them find an empty service.
    auto doomed = std::move(timers_);
    timers_.clear();
}

TimerId TimerService::performWithDelay(double delayMs, Callback callback, int iterations,
                                       std::shared_ptr<const void> owner) {
    TimerId id = nextId_++;
    Timer t;
    t.owner = std::move(owner);
    t.callback = std::allocate_shared<Callback>(SlotAllocator<Callback>(callbacks_), std::move(callback));
    t.interval = std::max(0.0, delayMs);
    t.due = runtime_.now() + t.interval;
    t.remaining = t.interval;
    t.iterations = std::max(0, iterations);
    auto& stored = timers_.emplace(id, std::move(t)).first->second;
    schedule(id, stored);
    return id;
}

void TimerService::schedule(TimerId id, Timer& t) {
    queue_.push(Entry{t.due, nextSequence_++, id, ++t.generation});
}

bool TimerService::cancel(TimerId id) {
    // The queue entry goes stale and is dropped when it reaches the top.
    return timers_.erase(id) > 0;
}

bool TimerService::pause(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.paused) return false;
    Timer& t = it->second;
    t.paused = true;
    t.remaining = std::max(0.0, t.due - runtime_.now());
    ++t.generation;
    return true;
}

bool TimerService::resume(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || !it->second.paused) return false;
    Timer& t = it->second;
    t.paused = false;
    t.due = runtime_.now() + t.remaining;
    schedule(id, t);
    return true;
}

bool TimerService::isPaused(TimerId id) const {
    auto it = timers_.find(id);
    return it != timers_.end() && it->second.paused;
}

double TimerService::remaining(TimerId id) const {
    auto it = timers_.find(id);
    if (it == timers_.end()) return 0;
    return it->second.paused ? it->second.remaining : std::max(0.0, it->second.due - runtime_.now());
}

void TimerService::dropStaleTop() {
    while (!queue_.empty()) {
        const Entry& e = queue_.top();
        auto it = timers_.find(e.id);
        if (it != timers_.end() && !it->second.paused && it->second.generation == e.generation) return;
        queue_.pop();
    }
}

void TimerService::fireDue(double now) {
    // Entries armed from here on (by the callbacks) wait for a later frame.
    const std::uint64_t firstArmedNow = nextSequence_;
    struct Restore {  // also when a callback throws
        TimerService& s;
        ~Restore() {
            for (const Entry& e : s.deferred_) s.queue_.push(e);
            s.deferred_.clear();
        }
    } restore{*this};
    for (;;) {
        dropStaleTop();
        if (queue_.empty() || queue_.top().due > now) break;
        Entry e = queue_.top();
        queue_.pop();
        if (e.sequence >= firstArmedNow) {
            deferred_.push_back(e);
            continue;
        }
        Timer& t = timers_.at(e.id);
        ++t.count;
        bool last = t.iterations != 0 && t.count >= t.iterations;
        TimerEvent event{e.id, now, t.count};
        // The callback may cancel or re-arm timers, its own included.
        std::shared_ptr<Callback> cb = t.callback;
        std::shared_ptr<const void> owner = t.owner;
        if (last) {
            timers_.erase(e.id);
        } else {
            // Repeats keep their rhythm: the next interval counts from this due time.
            t.due = e.due + t.interval;
            schedule(e.id, t);
        }
        if (*cb) (*cb)(event);
    }
}

}  // namespace nk
