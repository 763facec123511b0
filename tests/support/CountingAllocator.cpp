// Replaces every form of operator new and delete of the test binary; counts
// only while an AllocationWindow is open.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "support/CountingAllocator.hpp"

namespace {

// Shared by all threads of the binary, hence atomic; false outside a window.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Counts the request before trying it, so one that fails is counted too. Returns null when memory
// runs out and leaves it to the callers to throw or not.
void* allocate(std::size_t size, std::size_t alignment = 0) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, while operator new must give a
    // non-null pointer.
    if (size == 0) size = 1;
    if (alignment > alignof(std::max_align_t)) {
        // aligned_alloc takes a size that is a multiple of the alignment, so round up: 100 bytes
        // at 64 become 128.
        size = (size + alignment - 1) / alignment * alignment;
        return std::aligned_alloc(alignment, size);
    }
    return std::malloc(size);
}

// The throwing forms of new may not return null, so a failure becomes bad_alloc here.
void* allocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    if (void* p = allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every form of operator new and delete, so that none mixes with the library's own.
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
// The nothrow forms pass the null on to the caller.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(a));
}
// Memory from malloc and from aligned_alloc is both released by free, so every form of delete can
// ignore size and alignment. free(nullptr) does nothing, as delete requires.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace testsupport {

// The counter is zeroed before counting begins. All windows share it, so they must not overlap:
// opening a second resets the first, and closing either stops the counting.
AllocationWindow::AllocationWindow() {
    allocations = 0;
    counting = true;
}
AllocationWindow::~AllocationWindow() { counting = false; }
// Can be read while the window is open and gives the allocations of all threads since it opened.
long AllocationWindow::count() const { return allocations.load(); }

}  // namespace testsupport
