#pragma once
// The run's objects of one kind, reused: an object that goes (destroyed,
// collected, or taken by the despawner) is stopped, reset to its first state,
// hidden and parked in its layer; the next `take` hands it out again instead
// of building one. An object `adopt`ed by a pool returns to it for as long as
// the pool lives; one built alone goes as before.
//
// A pooled type derives from Pooled<T> and, where it goes, calls
// `parkOrRemove`.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/SharedFrom.hpp"

namespace ContentGame {

template <class T>
class RunPool;

template <class T>
class Pooled {
public:
    bool parked() const { return parked_; }

protected:
    // The end of a stopped object's going: reset by `reset` and parked when a
    // pool adopted it, removed otherwise; nothing once parked or removed.
    template <class Reset>
    void parkOrRemove(T& self, Reset reset) {
        if (self.removed() || parked_) return;
        if (!pooled()) return self.removeSelf();
        reset();
        park(nk::sharedFrom(self));
    }
    // Parks `self` (already stopped and reset) in its pool; false when it has
    // none, and the caller removes it.
    bool park(const std::shared_ptr<T>& self) {
        auto pool = pool_.lock();
        if (!pool) return false;
        pool->park(self);
        return true;
    }
    bool pooled() const { return !pool_.expired(); }

private:
    friend class RunPool<T>;
    // Weak: an object may outlive its run in a layer that something still holds.
    std::weak_ptr<RunPool<T>> pool_;
    bool parked_ = false;
};

template <class T>
class RunPool : public std::enable_shared_from_this<RunPool<T>> {
public:
    static std::shared_ptr<RunPool> create(std::size_t room) {
        std::shared_ptr<RunPool> pool(new RunPool());
        pool->parked_.reserve(room);
        return pool;
    }
    ~RunPool() {
        if (!nk::Runtime::hasCurrent()) return;  // the display went with its runtime
        for (const auto& o : parked_)
            if (!o->removed()) o->removeSelf();
    }
    RunPool(const RunPool&) = delete;
    RunPool& operator=(const RunPool&) = delete;

    // A parked object, shown again and not started; null when none is parked.
    std::shared_ptr<T> take() {
        while (!parked_.empty()) {
            auto o = std::move(parked_.back());
            parked_.pop_back();
            o->Pooled<T>::parked_ = false;
            if (o->removed()) continue;  // one removed with its layer is gone for good
            o->setVisible(true);
            return o;
        }
        return nullptr;
    }
    // Makes a new object this pool's.
    void adopt(T& object) { object.Pooled<T>::pool_ = this->weak_from_this(); }
    std::size_t parkedCount() const { return parked_.size(); }

private:
    friend class Pooled<T>;
    RunPool() = default;
    void park(std::shared_ptr<T> object) {
        object->Pooled<T>::parked_ = true;
        parked_.push_back(std::move(object));
    }

    std::vector<std::shared_ptr<T>> parked_;
};

}  // namespace ContentGame
