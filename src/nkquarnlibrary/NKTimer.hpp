#pragma once
// The system's delayed call: every delayed call returns a pausable handle
// (NKPausableTimer), kept in the registry `timerArray` unless the caller opts
// out; and the per-object timer controls that every game object carries.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/SlotPool.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKPausableTimer.hpp"

namespace NKTimer {

using NKPausableTimer::Listener;
using NKPausableTimer::TimerHandle;
using NKPausableTimer::TimerHandlePtr;

// `count` 1 by default, 0 repeats without end; `add` false keeps the handle out of `timerArray`.
TimerHandlePtr performWithDelay(double ms, Listener listener, int count = 1, bool add = true);
inline TimerHandlePtr performWithDelay(double ms, Listener listener, bool add) {
    return performWithDelay(ms, std::move(listener), 1, add);
}
// A null handle is ignored.
void cancel(const TimerHandlePtr& handle);
void pause(TimerHandle& handle);
void resume(TimerHandle& handle);
// Cancels every handle of `timerArray`, first to last, until it is empty.
void cancelAll();
// The live handles made through the delayed call, in creation order.
std::vector<TimerHandlePtr> timerArray();

// Per-object timer controls. Running timers are held weakly (the pending
// platform timer keeps a running handle alive), paused ones strongly. A timer
// id is any value that is not a number; anonymous timers take whole numbers.
// The controls cancel every timer they hold when they go, so an object that
// is gone is never called back by its timers.
class TimerControls {
public:
    TimerControls() = default;
    TimerControls(const TimerControls&) = delete;
    TimerControls& operator=(const TimerControls&) = delete;
    ~TimerControls() { stopAllTimers(); }

    // An anonymous timer, kept under one more than the highest whole-number
    // key of the running and paused timers.
    void startTimer(double delay, Listener listener, int count = 1);
    // Stops the timer held under `id` (running or paused), then starts a new one under it.
    void startTimer(const nk::Value& id, double delay, Listener listener, int count = 1);
    void pauseTimer(const nk::Value& id);
    void resumeTimer(const nk::Value& id);
    void stopTimer(const nk::Value& id);
    void pauseAllTimers();
    void resumeAllTimers();
    void stopAllTimers();

    // The running timer under `id` (null when none), and the paused one.
    TimerHandlePtr timer(const nk::Value& id) const;
    TimerHandlePtr pausedTimer(const nk::Value& id) const;
    std::size_t timerCount() const;  // running entries still held
    std::size_t pausedTimerCount() const { return pausedTimers_.size(); }

private:
    double nextAnonymousKey() const;
    // Every object's timers start and stop all the time: the maps' entries take
    // slots of one pool for the process (both kinds of entry are one size).
    template <class Held>
    using MapOf = std::unordered_map<nk::Value, Held, nk::ValueHash, std::equal_to<nk::Value>,
                                     nk::SlotAllocator<std::pair<const nk::Value, Held>>>;
    using Map = MapOf<std::weak_ptr<TimerHandle>>;  // weak: the timer service owns the handles
    static const std::shared_ptr<nk::SlotPool>& entrySlots();
    template <class M>
    static M emptyMap(std::size_t buckets = 0) {
        return M(buckets, nk::ValueHash{}, std::equal_to<nk::Value>{}, typename M::allocator_type(entrySlots()));
    }
    // Buckets made with the object for the named timers it keeps (a pooled
    // run object has up to about ten): a bucket array that large is no slot
    // of the pool, and growing it at a first start would allocate in a frame.
    static constexpr std::size_t kTimerBuckets = 11;
    using PausedMap = MapOf<TimerHandlePtr>;
    // Entries that leave a map under a long text id (one kept on the heap) wait
    // for the next entry under such an id, which takes one with its key's
    // storage instead of copying the text into a new key (a pooled object
    // starts the same named timers each time).
    template <class M>
    static std::vector<typename M::node_type>& spareEntries();
    template <class M>
    static void park(typename M::node_type entry);
    template <class M>
    static void parkAll(M& map);
    // The entry of `map` under `id` now holds `held`.
    template <class M, class Held>
    static void enter(M& map, const nk::Value& id, Held held);
    Map timers_ = emptyMap<Map>(kTimerBuckets);
    PausedMap pausedTimers_ = emptyMap<PausedMap>();
};

namespace detail {
void forget(TimerHandle& handle);  // a cancelled handle leaves `timerArray`
}

}  // namespace NKTimer
