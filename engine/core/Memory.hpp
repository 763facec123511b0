#pragma once
// What the program's heap holds, for the debug panel.
#include <cstddef>

namespace nk {

// Bytes of heap memory the program has allocated and not freed.
std::size_t heapBytesInUse();

}  // namespace nk
