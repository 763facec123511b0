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

template <class M>
std::vector<typename M::node_type>& TimerControls::spareEntries() {
    // Never destroyed: controls that go after the statics still park their entries.
    // Room for the entries of a busy scene, so that parking them allocates nothing.
    static auto* spares = [] {
        auto* made = new std::vector<typename M::node_type>();
        made->reserve(1024);
        return made;
    }();
    return *spares;
}

namespace {
// The spare entries an entry's key is looked for among, the newest first.
constexpr std::size_t kSparesLookedAt = 256;
// A text kept inside its string has no storage worth keeping.
bool heldOnTheHeap(const Value& key) { return key.isString() && key.asString().capacity() > std::string().capacity(); }
}  // namespace

template <class M>
void TimerControls::park(typename M::node_type entry) {
    if (!heldOnTheHeap(entry.key())) return;  // nothing worth keeping: back to its slot
    entry.mapped() = {};
    spareEntries<M>().push_back(std::move(entry));
}

template <class M>
void TimerControls::parkAll(M& map) {
    while (!map.empty()) park<M>(map.extract(map.begin()));
}

template <class M, class Held>
void TimerControls::enter(M& map, const Value& id, Held held) {
    if (auto it = map.find(id); it != map.end()) {
        it->second = std::move(held);
        return;
    }
    auto& spares = spareEntries<M>();
    if (!heldOnTheHeap(id) || spares.empty()) {
        map.emplace(id, std::move(held));
        return;
    }
    // A spare whose key has room for the id, so that the copy allocates nothing:
    // one of the same id, else the tightest fit among the newest (a few hundred at most).
    const std::string& text = id.asString();
    std::size_t pick = spares.size() - 1, fit = std::string::npos;
    for (std::size_t i = spares.size(), looked = 0; i-- > 0 && looked < kSparesLookedAt; ++looked) {
        const std::string& spare = spares[i].key().asString();
        if (spare == text) {
            pick = i;
            break;
        }
        if (spare.capacity() >= text.size() && spare.capacity() < fit) {
            fit = spare.capacity();
            pick = i;
        }
    }
    std::swap(spares[pick], spares.back());
    typename M::node_type entry = std::move(spares.back());
    spares.pop_back();
    entry.key() = id;  // a text into a text: its storage is reused
    entry.mapped() = std::move(held);
    map.insert(std::move(entry));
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
        park<PausedMap>(pausedTimers_.extract(it));
        h->cancel();
    }
    enter(timers_, id, std::weak_ptr<TimerHandle>(NKTimer::performWithDelay(delay, std::move(listener), count)));
}

void TimerControls::pauseTimer(const Value& id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    auto h = it->second.lock();
    park<Map>(timers_.extract(it));
    if (!h) return;
    h->pause();
    enter(pausedTimers_, id, std::move(h));
}

void TimerControls::resumeTimer(const Value& id) {
    auto it = pausedTimers_.find(id);
    if (it == pausedTimers_.end()) return;
    auto h = std::move(it->second);
    park<PausedMap>(pausedTimers_.extract(it));
    h->resume();
    enter(timers_, id, std::weak_ptr<TimerHandle>(h));
}

void TimerControls::stopTimer(const Value& id) {
    if (auto it = timers_.find(id); it != timers_.end()) {
        auto h = it->second.lock();
        park<Map>(timers_.extract(it));
        if (h) h->cancel();
    }
    if (auto it = pausedTimers_.find(id); it != pausedTimers_.end()) {
        auto h = std::move(it->second);
        park<PausedMap>(pausedTimers_.extract(it));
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
        enter(pausedTimers_, key, std::move(h));
    }
    parkAll(running);
}

void TimerControls::resumeAllTimers() {
    auto paused = std::move(pausedTimers_);
    pausedTimers_.clear();
    for (auto& [key, h] : paused) {
        h->resume();
        enter(timers_, key, std::weak_ptr<TimerHandle>(h));
    }
    parkAll(paused);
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
    parkAll(running);
    parkAll(paused);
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
