#pragma once
// NKDebug, in its least form until the debugging tools are built: loading it
// does nothing and its value is an empty record (the game calls none of them).
#include "engine/core/Value.hpp"

namespace NKDebug {

nk::Value moduleValue();

}  // namespace NKDebug
