#pragma once
// Equal slots for objects that come and go by the thousand (tween and timer
// handles, their shared blocks, map nodes): a freed slot serves the next
// object, so a steady run allocates nothing once the pool has grown to its
// peak. Slots come in chunks, so objects made in order lie side by side.
//
// The slot size is the first request's; a larger request goes to the heap
// (an allocator rebound to a bigger type, a map's bucket array). Memory goes
// back to the slots only when an object's last owner lets it go: a
// `std::allocate_shared` block returns when its last weak reference is gone,
// so a slot is never reused while anything can still reach the old object.
// Every allocator holds its pool, so the pool outlives its last object.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace nk {

class SlotPool {
public:
    SlotPool() = default;
    // Slots of `slotSize` bytes from the start, whatever the first request.
    explicit SlotPool(std::size_t slotSize) : size_(rounded(slotSize)) {}
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    void* take(std::size_t size) {
        if (size_ == 0) size_ = rounded(size);
        if (size > size_) return ::operator new(size);
        if (!free_) grow();
        Slot* s = free_;
        free_ = s->next;
        return s;
    }
    void give(void* p, std::size_t size) {
        if (size > size_) return ::operator delete(p);
        auto* s = static_cast<Slot*>(p);
        s->next = free_;
        free_ = s;
    }

private:
    static std::size_t rounded(std::size_t size) {
        return (size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    }
    struct Slot {
        Slot* next;
    };
    static constexpr std::size_t kSlotsPerChunk = 256;
    void grow() {
        auto& chunk = chunks_.emplace_back(std::make_unique<std::byte[]>(size_ * kSlotsPerChunk));
        // Linked so that the first slot is taken first.
        for (std::size_t i = kSlotsPerChunk; i-- > 0;) {
            auto* s = reinterpret_cast<Slot*>(chunk.get() + i * size_);
            s->next = free_;
            free_ = s;
        }
    }
    std::size_t size_ = 0;
    Slot* free_ = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
};

template <class T>
struct SlotAllocator {
    using value_type = T;
    std::shared_ptr<SlotPool> pool;
    explicit SlotAllocator(std::shared_ptr<SlotPool> p) : pool(std::move(p)) {}
    // Copied, never emptied by a move: a container moved from keeps serving from its pool.
    SlotAllocator(const SlotAllocator&) = default;
    SlotAllocator& operator=(const SlotAllocator&) = default;
    template <class U>
    SlotAllocator(const SlotAllocator<U>& other) : pool(other.pool) {}
    T* allocate(std::size_t n) { return static_cast<T*>(pool->take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { pool->give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SlotAllocator<U>& other) const { return pool == other.pool; }
};

// A shared `T` in a slot of one pool per type, for objects that come and go
// with every spawn (bodies, joints, listeners): a slot serves again only once
// nothing can reach the object it held, a weak reference included.
template <class T, class... Args>
std::shared_ptr<T> makePooled(Args&&... args) {
    static const auto slots = std::make_shared<SlotPool>();
    return std::allocate_shared<T>(SlotAllocator<T>(slots), std::forward<Args>(args)...);
}

}  // namespace nk
