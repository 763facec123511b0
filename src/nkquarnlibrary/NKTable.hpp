#pragma once
// Table extensions over nk::Table: copying, merging, filling in defaults,
// comparing, list operations, an in-place quicksort and weak maps.
//
// Walks over a record use its raw entries (a proxy's or lazy table's own walk
// is what NKNonStandardTableUtil is for); single reads and writes go through
// the record's behaviour. Positions are 1-based, as everywhere in the library.
#include <cstddef>
#include <functional>

#include "engine/core/Value.hpp"

namespace NKTable {

// Deep copy into plain records; keys and non-record values are shared. A
// record that contains itself, or is nested deeper than nk::kMaxTableDepth,
// stops with a message.
nk::TablePtr copy(const nk::TablePtr& record);
nk::TablePtr shallowcopy(const nk::TablePtr& record);
// Deep merge of `source` into `target`, in place; record values are shared.
const nk::TablePtr& merge(const nk::TablePtr& target, const nk::TablePtr& source);
// Completes `main` in place from `defaults`, sharing the default sub-records;
// an absent main becomes a new record. Returns main.
nk::TablePtr insertDefaultKeys(nk::TablePtr main, const nk::TablePtr& defaults, bool overwrite = false);
// Whether every key of `second` is matched in `first` (roles swap per level).
bool compare(const nk::TablePtr& first, const nk::TablePtr& second);
// Deep equality; a field that is false counts as missing.
bool equals(const nk::TablePtr& first, const nk::TablePtr& second);
// The first key, in walk order, whose value equals `value`; nil when none.
nk::Value search(const nk::TablePtr& record, const nk::Value& value);
std::size_t instances(const nk::TablePtr& list, const nk::Value& value);
void swap(const nk::TablePtr& list, long long first, long long second);
void concatArray(const nk::TablePtr& target, const nk::TablePtr& source);
nk::TablePtr concatArrayCopy(const nk::TablePtr& first, const nk::TablePtr& second);
void unionArray(const nk::TablePtr& target, const nk::TablePtr& source);

// True when the first element goes before the second. Empty: the elements' own less-than.
using Order = std::function<bool(const nk::Value&, const nk::Value&)>;
long long partition(const nk::TablePtr& list, long long leftIndex, long long rightIndex,
                    long long pivotIndex, const Order& sortFunc = {});
void quicksort(const nk::TablePtr& list, long long leftIndex, long long rightIndex,
               const Order& sortFunc = {});
// The whole list, positions 1 to its length.
void quicksort(const nk::TablePtr& list, const Order& sortFunc = {});

// Draw from the runtime's one random generator.
void shuffle(const nk::TablePtr& list);
nk::Value sortElem(const nk::TablePtr& list);

nk::TablePtr newWeakTable();       // values held weakly
nk::TablePtr newWeakDictionary();  // keys held weakly

// Calls f(key, value) for each raw entry of `record`, in its walk order.
template <class F>
void forEachRaw(const nk::Table& record, F&& f) {
    for (auto kv = record.rawNext({}); !kv.first.isNil(); kv = record.rawNext(kv.first)) {
        f(kv.first, kv.second);
    }
}

}  // namespace NKTable
