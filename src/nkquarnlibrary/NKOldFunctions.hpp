#pragma once
// `NK.old`: the global record in which the library keeps the platform's
// functions and values that it replaces, made (with the global `NK`) by
// whichever module needs it first.
#include "engine/core/Value.hpp"

namespace NKOldFunctions {

nk::TablePtr record();

}  // namespace NKOldFunctions
