#pragma once
// Iteration, length and deep copy for records that don't hold their entries
// in their own fields (table proxies, lazy tables): such a record offers the
// routines `next`, `entries`, `len` and `indexedEntries`, which these use when
// present; other records are walked plainly.
#include <cstddef>
#include <functional>
#include <utility>

#include "engine/core/Value.hpp"

namespace NKNonStandardTableUtil {

// One step per call: the next (key, value); a nil key when the walk is done.
using Iteration = std::function<std::pair<nk::Value, nk::Value>()>;

std::pair<nk::Value, nk::Value> generalNext(const nk::Value& object, const nk::Value& key);
Iteration generalEntries(const nk::Value& object);
Iteration generalIndexedEntries(const nk::Value& object);
std::size_t generalLen(const nk::Value& object);
// A deep copy made of plain records; deferred entries are forced.
nk::TablePtr generalTableCopy(const nk::Value& object);
// The module's value: {generalTableCopy}.
nk::Value moduleValue();

// The four routines of a non-standard record, as the C++ side implements them.
struct Operations {
    std::function<std::pair<nk::Value, nk::Value>(const nk::Value& key)> next;
    std::function<Iteration()> entries;
    std::function<std::size_t()> len;
    std::function<Iteration()> indexedEntries;
};
// The routine named `name` ("next", "entries", "len", "indexedEntries") as a
// callable value; nil for any other name. `entries` and `indexedEntries`
// return an iterator routine that gives (key, value) per call.
nk::Value operationValue(const Operations& ops, const nk::Value& name);
bool isOperationName(const nk::Value& name);

}  // namespace NKNonStandardTableUtil
