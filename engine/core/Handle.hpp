#pragma once
// References between objects that do not own each other. A handle is the
// index of a slot in its kind's table and the generation the slot had when the
// object took it; when the object leaves (it is destroyed, or it went back to
// its pool) the slot's generation moves on, so every copy of the handle reads
// null from then on, and the slot's next object is never taken for the old
// one. Unlike a weak pointer, a handle allocates nothing, keeps no memory
// alive, and also ends when a pooled object is handed out again as another.
//
// An object of kind T that others may refer to holds a HandleSlot<T>; the
// table of its kind is the current runtime's (the slot keeps it for as long as
// it lives, so an object may outlive its runtime).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Runtime.hpp"

namespace nk {

template <class T>
class HandleTable;

template <class T>
class Handle {
public:
    Handle() = default;
    // The object while it holds its slot; null for the null handle and once it left.
    T* get() const;
    // Not the null handle (the object may have left meanwhile: ask `get`).
    bool isSet() const { return generation_ != 0; }
    bool operator==(const Handle& other) const = default;

private:
    friend class HandleTable<T>;
    Handle(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0, generation_ = 0;  // generation 0: the null handle
};

// The live objects of one kind by slot. A freed slot serves the next object,
// so a steady run allocates nothing once the table has grown to its peak.
template <class T>
class HandleTable {
public:
    Handle<T> add(T& object) {
        std::uint32_t index;
        if (free_ != kNone) {
            index = free_;
            free_ = slots_[index].nextFree;
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.object = &object;
        if (++s.generation == 0) s.generation = 1;  // 0 stays the null handle's
        ++live_;
        return Handle<T>(index, s.generation);
    }
    // Every copy of `handle` reads null from now on; a handle that already left changes nothing.
    void remove(Handle<T> handle) {
        if (!get(handle)) return;
        Slot& s = slots_[handle.index_];
        s.object = nullptr;
        if (++s.generation == 0) s.generation = 1;
        s.nextFree = free_;
        free_ = handle.index_;
        --live_;
    }
    T* get(Handle<T> handle) const {
        if (handle.generation_ == 0 || handle.index_ >= slots_.size()) return nullptr;
        const Slot& s = slots_[handle.index_];
        return s.generation == handle.generation_ ? s.object : nullptr;
    }
    std::size_t size() const { return live_; }

    // The current runtime's table of the kind; null without a runtime or
    // before its first object (then no handle of it can be live).
    static HandleTable* current() {
        if (!Runtime::hasCurrent()) return nullptr;
        auto* holder = rt().findService<Holder>();
        return holder ? holder->table.get() : nullptr;
    }
    // The same, made at the first call; a slot keeps it.
    static std::shared_ptr<HandleTable> currentShared() { return rt().service<Holder>().table; }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    struct Slot {
        T* object = nullptr;
        std::uint32_t generation = 0;
        std::uint32_t nextFree = kNone;
    };
    struct Holder {
        std::shared_ptr<HandleTable> table = std::make_shared<HandleTable>();
    };
    std::vector<Slot> slots_;
    std::uint32_t free_ = kNone;
    std::size_t live_ = 0;
};

template <class T>
T* Handle<T>::get() const {
    if (generation_ == 0) return nullptr;
    auto* table = HandleTable<T>::current();
    return table ? table->get(*this) : nullptr;
}

// An object's place in its kind's table: `enter` gives it a handle, `leave`
// ends it (every copy reads null), as does the slot's destruction.
template <class T>
class HandleSlot {
public:
    HandleSlot() = default;
    ~HandleSlot() { leave(); }
    HandleSlot(const HandleSlot&) = delete;
    HandleSlot& operator=(const HandleSlot&) = delete;

    // A handle of `object` from now on (the same one while it has not left).
    void enter(T& object) {
        if (handle_.isSet()) return;
        if (!table_) table_ = HandleTable<T>::currentShared();
        handle_ = table_->add(object);
    }
    void leave() {
        if (!handle_.isSet()) return;
        table_->remove(handle_);
        handle_ = {};
    }
    // The null handle while the object is out (before `enter`, after `leave`).
    Handle<T> handle() const { return handle_; }
    // The handle of `object`, entered at the first call (for an object that never leaves before it goes).
    Handle<T> of(T& object) {
        enter(object);
        return handle_;
    }

private:
    std::shared_ptr<HandleTable<T>> table_;
    Handle<T> handle_;
};

}  // namespace nk
