/*
 * Runs pausable timers over the platform's delayed calls. newTimer arms a handle and lists it in
 * the runtime's state; the platform timer then calls expire, which runs the listener, counts the
 * expiry and ends a finite handle with its last one. Pausing drops the platform timer but keeps
 * the rest of the interval, and resuming arms a single shot for that rest before full intervals go
 * on. The list holds handles weakly, so a pending platform timer or an outside owner keeps them
 * alive.
 */
#include "nkquarnlibrary/NKPausableTimer.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKOldFunctions.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKPausableTimer {

using nk::Value;
using nk::Values;

namespace {

struct State {
    double speed = NORMAL;
    // Handles come and go with every delayed call: they take slots, not heap blocks.
    std::shared_ptr<nk::SlotPool> handles = std::make_shared<nk::SlotPool>();
    // Every handle made, in creation order, held weakly; with room for a busy run's.
    std::vector<std::weak_ptr<TimerHandle>> all;
    std::size_t compactAt = 64;
    static constexpr std::size_t kHandlesRoom = 1024;

    State() { all.reserve(kHandlesRoom); }

    void add(const TimerHandlePtr& h) {
        // The limit follows the number of live handles, which keeps clean-ups rare: with 50 of 64
        // left it becomes 100, with 10 left it stays at 64.
        if (all.size() >= compactAt) {
            // Ended handles leave the list, so a long run does not grow it without bound.
            std::erase_if(all, [](const auto& w) {
                auto p = w.lock();
                return !p || p->shouldRemove;
            });
            compactAt = std::max<std::size_t>(64, all.size() * 2);
        }
        all.push_back(h);
    }
};

State& state() { return nk::rt().service<State>(); }
nk::TimerService& platform() { return nk::rt().service<nk::TimerService>(); }
double now() { return nk::rt().now(); }

}  // namespace

// These pools belong to the process and are made on first use, unlike the handles' pool in the
// state. The index must be a position in kListenerSlotSizes.
const std::shared_ptr<nk::SlotPool>& listenerSlots(std::size_t sizeIndex) {
    static const std::shared_ptr<nk::SlotPool> slots[] = {std::make_shared<nk::SlotPool>(kListenerSlotSizes[0]),
                                                          std::make_shared<nk::SlotPool>(kListenerSlotSizes[1]),
                                                          std::make_shared<nk::SlotPool>(kListenerSlotSizes[2])};
    return slots[sizeIndex];
}

double speed() { return state().speed; }
// Only later arming sees the new factor; a platform timer already pending keeps its delay.
void setSpeed(double factor) { state().speed = factor; }

nk::TablePtr TimerEvent::toTable() const {
    auto t = nk::Table::make();
    t->set("name", name);
    t->set("userData", userData);
    t->set("time", time);
    t->set("count", count);
    if (source) t->set("source", Value(std::static_pointer_cast<nk::Object>(source->shared_from_this())));
    return t;
}

void Listener::operator()(const TimerEvent& event) const {
    if (fn_) {
        fn_->call(event);
    } else if (value_.isFunction()) {
        value_.call({event.toTable()});
    } else if (value_.isTable()) {
        // The method is looked up at every expiry, so `timerEnd` may be swapped while the timer
        // runs. The record itself goes first, as the method's receiver.
        Value method = value_.asTable()->get("timerEnd");
        if (method.isFunction()) method.call({value_, event.toTable()});
    }
}

TimerHandlePtr newTimer(double duration, Listener callback, int count, Params params) {
    auto h = std::allocate_shared<TimerHandle>(nk::SlotAllocator<TimerHandle>(state().handles));
    h->duration = duration;
    h->callback = std::move(callback);
    h->count = count;
    h->isInfinite = count == 0;
    h->intervalStartTime = now();
    h->remainingTime = duration;
    h->name = std::move(params.name);
    h->userData = std::move(params.userData);
    h->onEnd = std::move(params.onEnd);
    // A negative count is armed without end and ends after the first expiry.
    h->arm(duration * speed(), count);
    state().add(h);
    return h;
}

TimerHandlePtr performWithDelay(double ms, Listener listener, int count) {
    return newTimer(ms, std::move(listener), count);
}

void TimerHandle::arm(double delayMs, int iterations) {
    disarm();
    // The pending platform timer keeps its handle alive (as the timer's owner).
    platformTimer_ = platform().performWithDelay(
        delayMs, [self = this](const nk::TimerEvent& e) { self->expire(e); }, iterations, shared_from_this());
}

void TimerHandle::disarm() {
    if (platformTimer_ == 0 || !nk::Runtime::hasCurrent()) return;
    nk::TimerId id = platformTimer_;
    platformTimer_ = 0;
    platform().cancel(id);
}

void TimerHandle::expire(const nk::TimerEvent& platformEvent) {
    if (!callback.present() || shouldRemove) {
        cancel();
        return;
    }
    TimerEvent event{name, userData, platformEvent.time, ++expiries_, this};
    Listener listener = callback;  // the listener may cancel or replace this handle
    listener(event);
    if (!isInfinite) {
        ++counter;
        if (counter >= count) {
            // Cancelling comes first, so `onEnd` sees an ended handle. A listener that cancels
            // early skips `onEnd`, except on the last expiry, where the count is reached all the
            // same.
            cancel();
            Listener end = onEnd;
            if (end.present()) end(event);
        }
    }
    // This also holds for a handle paused by its own listener: resume then starts with a full
    // interval.
    remainingTime = duration;
    intervalStartTime = now();
}

void TimerHandle::pause() {
    disarm();
    if (paused) return;
    paused = true;
    pausingTime = now();
    // The rest is kept in unscaled time. With a duration of 1000 at SLOW the platform waits 2000
    // ms; a pause after 500 ms leaves 1000 - 500 / 2 = 750, and resume arms 750 x 2 = 1500 ms.
    remainingTime = std::max(0.0, remainingTime - (pausingTime - intervalStartTime) / speed());
}

void TimerHandle::resume() {
    if (!paused) return;
    paused = false;
    if (shouldRemove || (!isInfinite && counter >= count)) {
        cancel();
        return;
    }
    intervalStartTime = now();
    disarm();
    // First the rest of the interrupted interval, then full intervals.
    platformTimer_ = platform().performWithDelay(
        remainingTime * speed(),
        [self = this](const nk::TimerEvent& e) {
            // The single shot has fired, so its id is dropped; an id found after expire can then
            // only come from a new arming by the listener.
            self->platformTimer_ = 0;
            self->expire(e);
            // The listener may have paused, cancelled or re-armed the handle.
            if (self->shouldRemove || self->paused || self->platformTimer_ != 0) return;
            if (self->isInfinite) {
                self->arm(self->duration * speed(), 0);
            } else if (self->count - self->counter > 0) {
                // With a count of 5 paused after 2 expiries, the single shot makes the counter 3
                // and 2 full intervals are armed.
                self->arm(self->duration * speed(), self->count - self->counter);
            } else {
                self->cancel();
            }
        },
        1, shared_from_this());
}

void TimerHandle::cancel() {
    disarm();
    shouldRemove = true;
    // Drops this handle's hold on what the callback captured; expire calls through its own copy,
    // so a listener may cancel its handle. `onEnd` stays, as expire reads it after cancelling.
    callback = Listener();
    if (inTimerArray_ && nk::Runtime::hasCurrent()) NKTimer::detail::forget(*this);
}

namespace {
// Calls `f` on every live handle, last first, dropping ended ones on the way.
template <class F>
void forEachLiveTimer(F f) {
    auto& all = state().all;
    // Going backwards, an erase shifts only entries already visited.
    for (std::size_t i = all.size(); i-- > 0;) {
        auto h = all[i].lock();
        if (!h || h->shouldRemove) {
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        f(*h);
    }
}
}  // namespace

void pauseAllTimers() {
    forEachLiveTimer([](TimerHandle& h) { h.pause(); });
}

void resumeAllTimers() {
    forEachLiveTimer([](TimerHandle& h) { h.resume(); });
}

void cancelAllTimers() {
    // The list is taken out first, so a timer made while the others are cancelled goes into the
    // new list and is spared.
    auto all = std::move(state().all);
    state().all.clear();
    for (std::size_t i = all.size(); i-- > 0;) {
        if (auto h = all[i].lock()) h->cancel();
    }
}

Value load() {
    // The platform's own timer functions, on platform timer ids.
    auto& t = *NKOldFunctions::record();
    // Takes delay, listener and count, with one expiry when the count is left out. A listener that
    // is no function is armed but not called.
    t.set("timerPerformWithDelay", nk::makeFunction1([](const Values& a) {
              Value listener = nk::arg(a, 1);
              auto id = platform().performWithDelay(
                  nk::arg(a, 0).asNumber(),
                  [listener](const nk::TimerEvent& e) {
                      if (listener.isFunction()) {
                          listener.call({nk::Table::record({{"time", e.time}, {"count", e.count}})});
                      }
                  },
                  nk::arg(a, 2).asInt(1));
              return Value(static_cast<double>(id));
          }));
    t.set("timerCancel", nk::makeFunction1([](const Values& a) {
              return Value(platform().cancel(static_cast<nk::TimerId>(nk::arg(a, 0).asNumber())));
          }));
    t.set("timerPause", nk::makeFunction1([](const Values& a) {
              return Value(platform().pause(static_cast<nk::TimerId>(nk::arg(a, 0).asNumber())));
          }));
    t.set("timerResume", nk::makeFunction1([](const Values& a) {
              return Value(platform().resume(static_cast<nk::TimerId>(nk::arg(a, 0).asNumber())));
          }));
    return nk::Table::record({{"NORMAL", NORMAL}, {"FAST", FAST}, {"SLOW", SLOW}});
}

}  // namespace NKPausableTimer
