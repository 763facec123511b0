#pragma once
// The test binary's operator new counts its calls while `counting` is true
// (tests/support/CountingAllocator.cpp replaces every form of new and delete).
#include <atomic>

namespace testsupport {

extern std::atomic<bool> counting;
extern std::atomic<long> allocations;

// Heap allocations made while `body` runs.
template <class F>
long allocationsDuring(F&& body) {
    allocations = 0;
    counting = true;
    body();
    counting = false;
    return allocations.exchange(0);
}

}  // namespace testsupport
