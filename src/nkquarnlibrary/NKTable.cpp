/*
 * Works on engine tables in three ways: key by key (copying, merging, defaults, comparing,
 * searching), position by position (joining, counting, sorting, shuffling), and by making weak
 * tables. The key walks go over raw entries and recurse where both sides hold records. The list
 * half reads and writes through two small 1-based accessors, and both sorting and shuffling move
 * elements only by swapping. Functions that take a target change it in place, while the copying
 * ones build a new table.
 */
#include "nkquarnlibrary/NKTable.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"

namespace NKTable {

namespace {

// `ancestors` is the path from the root to this record, not a set of everything visited. A record
// reached by two separate branches is therefore copied twice, and only one lying inside itself
// stops the copy.
nk::TablePtr copyOf(const nk::TablePtr& record, std::vector<const nk::Table*>& ancestors) {
    if (std::find(ancestors.begin(), ancestors.end(), record.get()) != ancestors.end()) {
        nk::stop("NKTable", "copy", "the record contains itself");
    }
    if (ancestors.size() >= nk::kMaxTableDepth) {
        nk::stop("NKTable", "copy", "the record is nested deeper than " + std::to_string(nk::kMaxTableDepth) + " levels");
    }
    ancestors.push_back(record.get());
    auto out = nk::Table::make();
    forEachRaw(*record, [&](const nk::Value& k, const nk::Value& v) {
        out->rawSet(k, v.isTable() ? nk::Value(copyOf(v.asTable(), ancestors)) : v);
    });
    // Leaving the record takes it off the path; otherwise a sibling field holding the same record
    // would be taken for a cycle.
    ancestors.pop_back();
    return out;
}

bool before(const Order& sortFunc, const nk::Value& a, const nk::Value& b) {
    return sortFunc ? sortFunc(a, b) : a < b;
}

nk::Value at(const nk::TablePtr& list, long long i) { return list->get(static_cast<double>(i)); }
void put(const nk::TablePtr& list, long long i, const nk::Value& v) { list->set(static_cast<double>(i), v); }

}  // namespace

nk::TablePtr copy(const nk::TablePtr& record) {
    std::vector<const nk::Table*> ancestors;
    return copyOf(record, ancestors);
}

// Only the top level is new: changing a sub-record through the copy changes the original's too.
nk::TablePtr shallowcopy(const nk::TablePtr& record) {
    auto out = nk::Table::make();
    forEachRaw(*record, [&](const nk::Value& k, const nk::Value& v) { out->rawSet(k, v); });
    return out;
}

const nk::TablePtr& merge(const nk::TablePtr& target, const nk::TablePtr& source) {
    forEachRaw(*source, [&](const nk::Value& k, const nk::Value& v) {
        nk::Value mine = target->get(k);
        if (v.isTable() && mine.isTable()) {
            // Both sides are records, so the target's own is extended in place: {a={x=1}} merged
            // with {a={y=2}, b=3} becomes {a={x=1, y=2}, b=3}.
            merge(mine.asTable(), v.asTable());
        } else {
            target->set(k, v);
        }
    });
    return target;
}

nk::TablePtr insertDefaultKeys(nk::TablePtr main, const nk::TablePtr& defaults, bool overwrite) {
    if (!main) main = nk::Table::make();
    if (!defaults) return main;
    forEachRaw(*defaults, [&](const nk::Value& k, const nk::Value& v) {
        nk::Value mine = main->get(k);
        // Only nil counts as missing, so a field set to false keeps its value unless `overwrite`
        // is on.
        if (mine.isNil()) {
            main->set(k, v);  // a record value is shared, not copied
        } else if (mine.isTable() && v.isTable()) {
            insertDefaultKeys(mine.asTable(), v.asTable(), overwrite);
        } else if (overwrite) {
            main->set(k, v);
        }
    });
    return main;
}

bool compare(const nk::TablePtr& first, const nk::TablePtr& second) {
    bool matched = true;
    for (auto kv = second->rawNext({}); matched && !kv.first.isNil(); kv = second->rawNext(kv.first)) {
        nk::Value mine = first->get(kv.first);
        if (kv.second.isTable()) {
            matched = mine.isTable() && compare(kv.second.asTable(), mine.asTable());
        } else if (kv.second == nk::Value(false)) {
            matched = !mine.truthy();  // a false field counts as missing
        } else {
            matched = !mine.isNil() && mine == kv.second;
        }
    }
    return matched;
}

bool equals(const nk::TablePtr& first, const nk::TablePtr& second) {
    // One direction misses extra keys: {a=1, b=2} against {a=1} matches, and only the reversed
    // call finds b unmatched.
    return compare(first, second) && compare(second, first);
}

nk::Value search(const nk::TablePtr& record, const nk::Value& value) {
    for (auto kv = record->rawNext({}); !kv.first.isNil(); kv = record->rawNext(kv.first)) {
        if (kv.second == value) return kv.first;
    }
    return {};
}

std::size_t instances(const nk::TablePtr& list, const nk::Value& value) {
    std::size_t count = 0;
    const std::size_t n = list->length();
    for (std::size_t i = 1; i <= n; ++i) {
        if (at(list, static_cast<long long>(i)) == value) ++count;
    }
    return count;
}

void swap(const nk::TablePtr& list, long long first, long long second) {
    nk::Value a = at(list, first);
    put(list, first, at(list, second));
    put(list, second, a);
}

void concatArray(const nk::TablePtr& target, const nk::TablePtr& source) {
    // The length is taken once, before anything is appended, so a list joined to itself ends: {1,
    // 2} becomes {1, 2, 1, 2}.
    const std::size_t n = source->length();
    for (std::size_t i = 1; i <= n; ++i) {
        put(target, static_cast<long long>(target->length() + 1), at(source, static_cast<long long>(i)));
    }
}

nk::TablePtr concatArrayCopy(const nk::TablePtr& first, const nk::TablePtr& second) {
    auto out = nk::Table::make();
    concatArray(out, first);
    concatArray(out, second);
    return out;
}

void unionArray(const nk::TablePtr& target, const nk::TablePtr& source) {
    const std::size_t n = source->length();
    for (std::size_t i = 1; i <= n; ++i) {
        nk::Value v = at(source, static_cast<long long>(i));
        // Each value is stored before the next search, so repeats within `source` are added once:
        // {1, 2} with {2, 3, 3} gives {1, 2, 3}. The search covers named fields as well as
        // positions.
        if (search(target, v).isNil()) put(target, static_cast<long long>(target->length() + 1), v);
    }
}

long long partition(const nk::TablePtr& list, long long leftIndex, long long rightIndex,
                    long long pivotIndex, const Order& sortFunc) {
    nk::Value pivot = at(list, pivotIndex);
    // The pivot waits at the right end while smaller elements gather from the left. {5, 2, 4, 1,
    // 3} with pivot position 3 becomes {5, 2, 3, 1, 4}, then {2, 3, 1, 5, 4}; the last swap gives
    // {2, 3, 1, 4, 5} and 4 is returned.
    swap(list, pivotIndex, rightIndex);
    long long store = leftIndex;
    for (long long i = leftIndex; i < rightIndex; ++i) {
        if (before(sortFunc, at(list, i), pivot)) {
            swap(list, i, store);
            ++store;
        }
    }
    swap(list, rightIndex, store);
    return store;
}

// Both bounds are inclusive, and a range of one or no elements is already sorted. The pivot is in
// its final place after partitioning, so both recursive calls leave it out. Equal elements may
// change their order.
void quicksort(const nk::TablePtr& list, long long leftIndex, long long rightIndex, const Order& sortFunc) {
    if (rightIndex <= leftIndex) return;
    long long pivot = partition(list, leftIndex, rightIndex, leftIndex + (rightIndex - leftIndex) / 2, sortFunc);
    quicksort(list, leftIndex, pivot - 1, sortFunc);
    quicksort(list, pivot + 1, rightIndex, sortFunc);
}

void quicksort(const nk::TablePtr& list, const Order& sortFunc) {
    quicksort(list, 1, static_cast<long long>(list->length()), sortFunc);
}

void shuffle(const nk::TablePtr& list) {
    if (!list) nk::stop("NKTable", "shuffle", "no list given");
    // Walks down from the end, swapping each position with one drawn from 1 up to itself; position
    // 1 has nothing left to swap with.
    for (long long i = static_cast<long long>(list->length()); i >= 2; --i) {
        swap(list, i, nk::rt().random(1, i));
    }
}

nk::Value sortElem(const nk::TablePtr& list) {
    return at(list, nk::rt().random(1, static_cast<long long>(list->length())));
}

nk::TablePtr newWeakTable() { return nk::Table::make(nk::Table::Weakness::Values); }
nk::TablePtr newWeakDictionary() { return nk::Table::make(nk::Table::Weakness::Keys); }

}  // namespace NKTable
