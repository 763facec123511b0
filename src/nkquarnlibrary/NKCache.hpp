#pragma once
// NKCache (module; global NKCache): fixed-size first-in first-out object
// pools kept per id on a record. Nothing runs at load; the pools' operations
// come with the game run that uses them.
#include "engine/core/Value.hpp"

namespace NKCache {

nk::Value moduleValue();

}  // namespace NKCache
