#pragma once
// Lazy tables: maps whose entries may be deferred values (thunks), evaluated
// on their first read and kept from then on. A lazy table holds nothing in its
// own fields; it is walked through its routines `next`, `entries`, `len` and
// `indexedEntries` (also its own walk and length as an nk::Table).
#include <functional>

#include "engine/core/Value.hpp"

namespace NKLazyTable {

// `new()`: an empty lazy table.
nk::TablePtr newLazyTable();
// The deferred value {forceEvaluation = routine, isThunk = true}; anything
// that is not a routine comes back unchanged.
nk::Value thunk(const nk::Value& routine);
nk::Value thunk(std::function<nk::Value()> routine);
// Any record whose `isThunk` is true.
bool isThunk(const nk::Value& value);

}  // namespace NKLazyTable
