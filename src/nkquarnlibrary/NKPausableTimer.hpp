#pragma once
// Pausable timer handles over the platform's delayed calls: a handle can be
// paused and resumed with the time its interval had left, and cancelled.
// `NKTimer` builds the system-wide delayed call and the per-object timer
// controls on these handles.
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/SlotPool.hpp"
#include "engine/core/Value.hpp"
#include "engine/time/TimerService.hpp"

namespace NKPausableTimer {

class TimerHandle;

// The slots that the listeners' callables take, by size (pools for the
// process): a capture of a few pointers and numbers fits, so a timer armed at
// every shot or contact allocates nothing once the pools have grown.
inline constexpr std::size_t kListenerSlotSizes[] = {96, 192, 384};
const std::shared_ptr<nk::SlotPool>& listenerSlots(std::size_t sizeIndex);

// The expiry event, with the handle's `name` and `userData` (nil when it has none).
struct TimerEvent {
    nk::Value name;
    nk::Value userData;
    double time = 0;     // the frame's time stamp, ms
    int count = 0;       // the handle's expiries so far (pauses included), this one included
    TimerHandle* source = nullptr;
    // The record form handed to record listeners: {name, userData, time, count, source}.
    nk::TablePtr toTable() const;
};

// A C++ callable, a function value receiving the event record, or a record
// whose `timerEnd` method receives it. Anything else is never called.
class Listener {
public:
    Listener() = default;
    template <class F, class = std::enable_if_t<std::is_invocable_v<F, const TimerEvent&>>>
    Listener(F f) : fn_(hold(std::move(f))) {}
    Listener(nk::Value value) : value_(std::move(value)) {}
    Listener(nk::FunctionPtr fn) : value_(std::move(fn)) {}
    Listener(nk::TablePtr record) : value_(std::move(record)) {}

    bool present() const { return fn_ || !value_.isNil(); }
    void operator()(const TimerEvent& event) const;

private:
    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class R, class... A>
    struct IsStdFunction<std::function<R(A...)>> : std::true_type {};
    struct Callable {
        virtual ~Callable() = default;
        virtual void call(const TimerEvent& event) const = 0;
    };
    template <class F>
    struct CallableOf final : Callable {
        explicit CallableOf(F fn) : f(std::move(fn)) {}
        void call(const TimerEvent& event) const override { f(event); }
        F f;
    };
    // The callable and its shared block in the smallest slots that hold both
    // (the block's counts and allocator are within the margin); a larger one
    // goes to the heap.
    template <class F>
    static std::shared_ptr<const Callable> hold(F f) {
        using C = CallableOf<F>;
        constexpr std::size_t kBlockMargin = 48;
        if constexpr (IsStdFunction<F>::value) {
            if (!f) return nullptr;  // an empty std::function is no listener
        }
        for (std::size_t i = 0; i < std::size(kListenerSlotSizes); ++i) {
            if (sizeof(C) + kBlockMargin <= kListenerSlotSizes[i])
                return std::allocate_shared<const C>(nk::SlotAllocator<C>(listenerSlots(i)), std::move(f));
        }
        return std::make_shared<const C>(std::move(f));
    }
    // Shared, so that copying a listener at every expiry allocates nothing.
    std::shared_ptr<const Callable> fn_;
    nk::Value value_;
};

struct Params {
    nk::Value name;
    nk::Value userData;
    Listener onEnd;  // called once when a finite timer has run out
};

// Speed factors: an interval of d ms is armed as d x speed ms.
inline constexpr double NORMAL = 1;
inline constexpr double FAST = 0.5;
inline constexpr double SLOW = 2;
double speed();
void setSpeed(double factor);

class TimerHandle : public nk::Object {
public:
    std::string typeName() const override { return "timer"; }

    double duration = 0;       // one interval, ms
    Listener callback;         // cleared when cancelled
    int count = 1;             // expiries in all; 0: without end
    int counter = 0;           // expiries so far
    bool isInfinite = false;
    nk::Value name;
    nk::Value userData;
    Listener onEnd;
    bool paused = false;
    bool shouldRemove = false;  // cancelled or run out
    double intervalStartTime = 0;  // ms, when the current interval began
    double remainingTime = 0;      // ms of the current interval still to run
    double pausingTime = 0;        // ms, at the last pause

    void pause();
    void resume();
    void cancel();
    bool running() const { return !shouldRemove && !paused; }

private:
    friend std::shared_ptr<TimerHandle> newTimer(double, Listener, int, Params);
    friend struct TimerArrayAccess;
    void expire(const nk::TimerEvent& platformEvent);
    void arm(double delayMs, int iterations);
    void disarm();

    nk::TimerId platformTimer_ = 0;
    int expiries_ = 0;  // also for endless handles, whose `counter` stays 0
    bool inTimerArray_ = false;  // kept by NKTimer's registry
};
using TimerHandlePtr = std::shared_ptr<TimerHandle>;

// Makes, arms and registers a handle. `count` 1 by default, 0 without end.
TimerHandlePtr newTimer(double duration, Listener callback, int count = 1, Params params = {});
// The delayed call over handles: a handle without parameters.
TimerHandlePtr performWithDelay(double ms, Listener listener, int count = 1);

// Over every handle made so far (last to first).
void pauseAllTimers();
void resumeAllTimers();
void cancelAllTimers();

// Load-time work: keeps the platform's own delayed call, cancel, pause and
// resume in `NK.old` (as `timerPerformWithDelay`, `timerCancel`, `timerPause`
// and `timerResume`); the module's value is a record with the speed factors.
nk::Value load();

}  // namespace NKPausableTimer
