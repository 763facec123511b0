#include "nkquarnlibrary/NKCache.hpp"

namespace NKCache {

nk::Value moduleValue() { return nk::Table::make(); }

}  // namespace NKCache
