#pragma once
// What an object has registered elsewhere: timers, transitions, frame hooks,
// notification, collision and key listeners. The object's scope holds each
// registration and cancels them all when the object stops and when it is
// destroyed, so nothing it registered can call it after that.
//
// The rule that makes `this` safe: a callback registered through its own
// object's scope captures `this` (a plain reference), never a weak pointer of
// itself - the scope guarantees the registration dies first. Only a callback
// that truly crosses owners (registered by one object, calling another it
// does not own) holds its target through `nk::whileAlive`.
//
// A held service must outlive the scope (the runtime's services outlive the
// objects of its run); registrations with a longer-lived holder, such as a
// notification center, hold it weakly in their cancellation.
//
// A scope whose registrations come and go in bounded numbers allocates
// nothing in steady state: entries of registrations that ended on their own
// are reused before the list grows.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace nk {

class Scope {
public:
    using Id = std::uint64_t;

    Scope() = default;
    ~Scope() { cancelAll(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Holds registration `id` of `service`, ended by `(service.*Cancel)(id)`;
    // e.g. `hold<&TimerService::cancel>(timers, id)`. Returns `id`.
    template <auto Cancel, class Service>
    Id hold(Service& service, Id id) {
        push(Entry{&service, id, &callCancel<Cancel, Service>, nullptr, {}});
        return id;
    }
    // The same, for a registration that may end on its own (a timer that fired
    // its last): `(service.*Live)(id)` tells whether it still runs.
    template <auto Cancel, auto Live, class Service>
    Id hold(Service& service, Id id) {
        push(Entry{&service, id, &callCancel<Cancel, Service>, &callLive<Live, Service>, {}});
        return id;
    }
    // Any other registration: `cancel` ends it.
    void hold(std::function<void()> cancel) { push(Entry{nullptr, 0, nullptr, nullptr, std::move(cancel)}); }

    // Ends every registration held, the newest first. A registration made by
    // one of the cancellations is ended as well.
    void cancelAll();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        void* service;
        Id id;
        void (*cancel)(void*, Id);
        bool (*live)(const void*, Id);
        std::function<void()> other;
    };

    template <auto Cancel, class Service>
    static void callCancel(void* service, Id id) {
        (static_cast<Service*>(service)->*Cancel)(id);
    }
    template <auto Live, class Service>
    static bool callLive(const void* service, Id id) {
        return (static_cast<const Service*>(service)->*Live)(id);
    }

    void push(Entry entry);

    std::vector<Entry> entries_;
};

// A callable that calls `fn(target, args...)` while `target` lives and does
// nothing once it has gone: for the few callbacks that cross owners.
template <class T, class F>
auto whileAlive(const std::shared_ptr<T>& target, F fn) {
    return [weak = std::weak_ptr<T>(target), fn = std::move(fn)](auto&&... args) {
        if (auto alive = weak.lock()) fn(*alive, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace nk
