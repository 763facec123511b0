#include "nkquarnlibrary/NKTimer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.hpp"

namespace NKPausableTimer {
// The registry's view of a handle.
struct TimerArrayAccess {
    static bool& listed(TimerHandle& h) { return h.inTimerArray_; }
};
}  // namespace NKPausableTimer

namespace NKTimer {

using NKPausableTimer::TimerArrayAccess;
using nk::Value;

namespace {

struct Registry {
    std::vector<std::weak_ptr<TimerHandle>> handles;  // creation order
    std::size_t dead = 0;

    void compactIfSparse() {
        if (dead * 2 < handles.size() + 16) return;
        std::erase_if(handles, [](const auto& w) {
            auto h = w.lock();
            return !h || !TimerArrayAccess::listed(*h);
        });
        dead = 0;
    }
};

Registry& registry() { return nk::rt().service<Registry>(); }

}  // namespace

void detail::forget(TimerHandle& handle) {
    TimerArrayAccess::listed(handle) = false;
    auto& r = registry();
    ++r.dead;
    r.compactIfSparse();
}

TimerHandlePtr performWithDelay(double ms, Listener listener, int count, bool add) {
    auto h = NKPausableTimer::performWithDelay(ms, std::move(listener), count);
    if (add && !h->shouldRemove) {
        TimerArrayAccess::listed(*h) = true;
        registry().handles.push_back(h);
    }
    return h;
}

void cancel(const TimerHandlePtr& handle) {
    if (handle) handle->cancel();
}

void pause(TimerHandle& handle) { handle.pause(); }
void resume(TimerHandle& handle) { handle.resume(); }

std::vector<TimerHandlePtr> timerArray() {
    std::vector<TimerHandlePtr> live;
    for (const auto& w : registry().handles) {
        auto h = w.lock();
        if (h && TimerArrayAccess::listed(*h)) live.push_back(h);
    }
    return live;
}

void cancelAll() {
    // Cancelling may start timers (a listener of onEnd is never called by a
    // cancel, but a handle may be cancelled by another's cancellation): repeat until empty.
    for (auto live = timerArray(); !live.empty(); live = timerArray()) {
        for (auto& h : live) h->cancel();
    }
}

// ---- per-object controls ----------------------------------------------------

const std::shared_ptr<nk::SlotPool>& TimerControls::entrySlots() {
    static const auto slots = std::make_shared<nk::SlotPool>();
    return slots;
}

double TimerControls::nextAnonymousKey() const {
    double highest = 0;
    auto consider = [&](const Value& key) {
        if (key.isNumber() && key.asNumber() > highest && std::floor(key.asNumber()) == key.asNumber()) {
            highest = key.asNumber();
        }
    };
    for (const auto& [key, weak] : timers_) {
        auto h = weak.lock();
        if (h && !h->shouldRemove) consider(key);
    }
    for (const auto& [key, h] : pausedTimers_) consider(key);
    return highest + 1;
}

void TimerControls::startTimer(double delay, Listener listener, int count) {
    Value key(nextAnonymousKey());
    timers_[key] = NKTimer::performWithDelay(delay, std::move(listener), count);
}

void TimerControls::startTimer(const Value& id, double delay, Listener listener, int count) {
    // The running timer under the id is cancelled but its entry stays for the
    // new one: an id started again and again copies its key once.
    if (auto it = timers_.find(id); it != timers_.end()) {
        if (auto h = it->second.lock()) h->cancel();
    }
    if (auto it = pausedTimers_.find(id); it != pausedTimers_.end()) {
        auto h = std::move(it->second);
        pausedTimers_.erase(it);
        h->cancel();
    }
    auto handle = NKTimer::performWithDelay(delay, std::move(listener), count);
    if (auto it = timers_.find(id); it != timers_.end()) {
        it->second = handle;
    } else {
        timers_.emplace(id, handle);
    }
}

void TimerControls::pauseTimer(const Value& id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    auto h = it->second.lock();
    timers_.erase(it);
    if (!h) return;
    h->pause();
    pausedTimers_[id] = h;
}

void TimerControls::resumeTimer(const Value& id) {
    auto it = pausedTimers_.find(id);
    if (it == pausedTimers_.end()) return;
    auto h = std::move(it->second);
    pausedTimers_.erase(it);
    h->resume();
    timers_[id] = h;
}

void TimerControls::stopTimer(const Value& id) {
    if (auto it = timers_.find(id); it != timers_.end()) {
        auto h = it->second.lock();
        timers_.erase(it);
        if (h) h->cancel();
    }
    if (auto it = pausedTimers_.find(id); it != pausedTimers_.end()) {
        auto h = std::move(it->second);
        pausedTimers_.erase(it);
        h->cancel();
    }
}

void TimerControls::pauseAllTimers() {
    Map running = std::move(timers_);
    timers_.clear();
    for (auto& [key, weak] : running) {
        auto h = weak.lock();
        if (!h || h->shouldRemove) continue;  // ended: drops out of the weak map
        h->pause();
        pausedTimers_[key] = h;
    }
}

void TimerControls::resumeAllTimers() {
    auto paused = std::move(pausedTimers_);
    pausedTimers_.clear();
    for (auto& [key, h] : paused) {
        h->resume();
        timers_[key] = h;
    }
}

void TimerControls::stopAllTimers() {
    Map running = std::move(timers_);
    timers_.clear();
    auto paused = std::move(pausedTimers_);
    pausedTimers_.clear();
    for (auto& [key, weak] : running) {
        if (auto h = weak.lock()) h->cancel();
    }
    for (auto& [key, h] : paused) h->cancel();
    // The maps keep their buckets for the next start: an object that stops and
    // starts again (a pooled one) arms its timers without a new bucket array.
    running.clear();
    paused.clear();
    if (timers_.empty()) timers_.swap(running);
    if (pausedTimers_.empty()) pausedTimers_.swap(paused);
}

TimerHandlePtr TimerControls::timer(const Value& id) const {
    auto it = timers_.find(id);
    return it == timers_.end() ? nullptr : it->second.lock();
}

TimerHandlePtr TimerControls::pausedTimer(const Value& id) const {
    auto it = pausedTimers_.find(id);
    return it == pausedTimers_.end() ? nullptr : it->second;
}

std::size_t TimerControls::timerCount() const {
    return std::count_if(timers_.begin(), timers_.end(), [](const auto& kv) { return !kv.second.expired(); });
}

}  // namespace NKTimer
