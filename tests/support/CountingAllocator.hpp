#pragma once
// Counts the heap allocations (every form of operator new) that `work` makes;
// the test binary's operator new is the counting one (CountingAllocator.cpp).
#include <functional>

namespace plumes::testing {

long countAllocations(const std::function<void()>& work);

}  // namespace plumes::testing
