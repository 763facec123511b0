#pragma once
// The platform's delayed calls: a callback after a delay in ms, repeated a
// number of times (0: without end), with pause, resume and cancel. Due timers
// fire in the `FramePhase::Timers` slot of the frame, in the order they fall
// due. A frame in which nothing is due costs one look at the earliest entry.
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/core/SlotPool.hpp"

namespace nk {

class Runtime;

using TimerId = std::uint64_t;

struct TimerEvent {
    TimerId id;
    double time;  // the frame's time stamp, ms
    int count;    // expiries so far, this one included
};

class TimerService {
public:
    using Callback = std::function<void(const TimerEvent&)>;

    explicit TimerService(Runtime& runtime);
    ~TimerService();
    TimerService(const TimerService&) = delete;
    TimerService& operator=(const TimerService&) = delete;

    // Calls `callback` `delayMs` after now, `iterations` times (0 or less:
    // without end), every `delayMs`. A timer armed while timers are firing
    // fires in a later frame at the earliest.
    // `owner`, when given, is held while the timer lives: a callback that
    // calls into it can then capture a plain pointer, which `Callback` keeps
    // without a heap block of its own.
    TimerId performWithDelay(double delayMs, Callback callback, int iterations = 1,
                             std::shared_ptr<const void> owner = nullptr);
    // Each answers false for an id that holds no live timer.
    bool cancel(TimerId id);
    bool pause(TimerId id);   // keeps the time left of the current interval
    bool resume(TimerId id);
    bool isActive(TimerId id) const { return timers_.count(id) > 0; }
    bool isPaused(TimerId id) const;
    // Ms left of the current interval (at the pause, for a paused timer).
    double remaining(TimerId id) const;

    std::size_t activeCount() const { return timers_.size(); }

    // Fires every timer due at `now` (the frame hook calls it).
    void fireDue(double now);

private:
    struct Timer {
        std::shared_ptr<Callback> callback;
        std::shared_ptr<const void> owner;
        double interval;
        double due;        // when running
        double remaining;  // when paused
        int iterations;    // 0: without end
        int count = 0;
        bool paused = false;
        std::uint64_t generation = 0;  // bumped whenever `due` changes
    };
    struct Entry {
        double due;
        std::uint64_t sequence;  // ties in arming order
        TimerId id;
        std::uint64_t generation;
        bool operator>(const Entry& o) const {
            return due != o.due ? due > o.due : sequence > o.sequence;
        }
    };
    void schedule(TimerId id, Timer& t);
    void dropStaleTop();

    Runtime& runtime_;
    std::uint64_t hook_;
    // Timers come and go by the thousand: their entries and callbacks take slots, not heap blocks.
    std::shared_ptr<SlotPool> entries_ = std::make_shared<SlotPool>();
    std::shared_ptr<SlotPool> callbacks_ = std::make_shared<SlotPool>();
    using Timers = std::unordered_map<TimerId, Timer, std::hash<TimerId>, std::equal_to<TimerId>,
                                      SlotAllocator<std::pair<const TimerId, Timer>>>;
    Timers timers_{0, std::hash<TimerId>{}, std::equal_to<TimerId>{}, SlotAllocator<std::pair<const TimerId, Timer>>(entries_)};
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
    std::vector<Entry> deferred_;  // armed during the firing; kept for reuse
    TimerId nextId_ = 1;
    std::uint64_t nextSequence_ = 1;
};

}  // namespace nk
