// A counting allocator for this test binary: operator new counts its calls
// only while a test holds the counting window open.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void* allocate(std::size_t size, std::size_t alignment = 0) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (alignment > alignof(std::max_align_t)) {
        size = (size + alignment - 1) / alignment * alignment;
        return std::aligned_alloc(alignment, size);
    }
    return std::malloc(size);
}

void* allocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    if (void* p = allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every form of operator new and delete, so that none mixes with the library's own.
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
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

namespace {

namespace ti = NKTransitionImproved;

TEST(TweenFrameAllocationTest, ASteadyFrameOfRunningTweensAllocatesNothing) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::shared_ptr<nk::Rect>> objects;
    int fracs = 0;
    for (int i = 0; i < 200; ++i) {
        auto rect = nk::Rect::create(10, 10);
        objects.push_back(rect);
        ti::TweenParams p;
        p.set(ti::kX, 100 + i).set(ti::kAlpha, 0.5).set(ti::kMaskScaleX, 2).set(ti::kRotation, 90);
        p.time = 100;
        p.transition = ti::curveNames()[i % ti::kCurveCount];
        p.loopCount = -1;
        p.loopDirection = i % 2 ? "bounce" : "forward";
        p.onFrac = {{0.5, [&fracs](const nk::ObjectPtr&, double) { ++fracs; }}};
        ti::to(rect, p);
    }
    runtime.frame(16);
    counting = true;  // the window sees an allocation made inside it
    delete new ti::TweenParams;
    counting = false;
    EXPECT_GE(allocations.exchange(0), 1);

    counting = true;
    for (int i = 0; i < 30; ++i) runtime.frame(16);  // steps, fractions and loop boundaries
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GT(fracs, 200);
    EXPECT_EQ(ti::liveCount(), 200u);
}

}  // namespace
