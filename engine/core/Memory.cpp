/*
 * Reads the figure from glibc's own allocator statistics on each call.
 */
#include "engine/core/Memory.hpp"

#include <malloc.h>

namespace nk {

std::size_t heapBytesInUse() { return mallinfo2().uordblks; }

}  // namespace nk
