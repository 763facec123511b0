/*
 * Walks, measures and copies records through their own routines where they have them, and through
 * plain table access otherwise. Both kinds of walk are brought to one form, a function that gives
 * a pair per call and a nil key at the end, so the deep copy needs a single loop. The last part
 * goes the other way and wraps C++ operations as callable values that such records can offer.
 */
#include "nkquarnlibrary/NKNonStandardTableUtil.hpp"

#include <memory>

#include "engine/core/Error.hpp"

namespace NKNonStandardTableUtil {

namespace {

// Nil, which the callers test as false, also comes back when the field exists but is no function,
// so a record with a number stored under "len" is still treated as plain.
nk::Value ownRoutine(const nk::Value& object, const char* name) {
    if (!object.isTable()) return {};
    nk::Value f = object.asTable()->get(name);
    return f.isFunction() ? f : nk::Value();
}

std::pair<nk::Value, nk::Value> pairOf(const nk::Values& results) {
    return {nk::arg(results, 0), nk::arg(results, 1)};
}

Iteration fromIterator(const nk::Value& iterator) {
    return [iterator] { return pairOf(iterator.call()); };
}

// The end of the walk becomes an empty result list, which pairOf on the reading side turns back
// into a nil key.
nk::Value toIterator(const Iteration& walk) {
    return nk::makeFunction(
        [walk](const nk::Values&) {
            auto [k, v] = walk();
            return k.isNil() ? nk::Values{} : nk::Values{k, v};
        },
        "iterator");
}

Iteration done() {
    return [] { return std::pair<nk::Value, nk::Value>{}; };
}

}  // namespace

std::pair<nk::Value, nk::Value> generalNext(const nk::Value& object, const nk::Value& key) {
    if (nk::Value f = ownRoutine(object, "next")) return pairOf(f.call({key}));
    if (!object.isTable()) return {};
    return object.asTable()->next(key);
}

Iteration generalEntries(const nk::Value& object) {
    if (nk::Value f = ownRoutine(object, "entries")) return fromIterator(f.call1());
    if (!object.isTable()) return done();
    auto t = object.asTable();
    // Shared, so copies of the returned function advance one common walk. After the end it holds
    // nil again and a further call would start over, so callers stop at the first nil key.
    auto last = std::make_shared<nk::Value>();
    return [t, last] {
        auto kv = t->next(*last);
        *last = kv.first;
        return kv;
    };
}

Iteration generalIndexedEntries(const nk::Value& object) {
    if (nk::Value f = ownRoutine(object, "indexedEntries")) return fromIterator(f.call1());
    if (!object.isTable()) return done();
    auto t = object.asTable();
    auto position = std::make_shared<double>(0);
    return [t, position]() -> std::pair<nk::Value, nk::Value> {
        // Stops at the first gap: with values at 1, 2 and 4 the walk gives 1 and 2, then ends.
        nk::Value v = t->get(*position + 1);
        if (v.isNil()) return {};
        *position += 1;
        return {*position, v};
    };
}

std::size_t generalLen(const nk::Value& object) {
    if (nk::Value f = ownRoutine(object, "len")) return static_cast<std::size_t>(f.call1().asNumber());
    return object.isTable() ? object.asTable()->length() : 0;
}

nk::TablePtr generalTableCopy(const nk::Value& object) {
    auto out = nk::Table::make();
    auto walk = generalEntries(object);
    for (auto kv = walk(); !kv.first.isNil(); kv = walk()) {
        // Table values are copied recursively, so the record must not contain itself, and a table
        // reached through two keys becomes two copies. Keys are taken as they are, even when they
        // are tables.
        out->rawSet(kv.first, kv.second.isTable() ? nk::Value(generalTableCopy(kv.second)) : kv.second);
    }
    return out;
}

nk::Value moduleValue() {
    return nk::Table::record({{"generalTableCopy", nk::makeFunction1([](const nk::Values& a) {
                                   if (!nk::arg(a, 0).isTable())
                                       nk::stopWith("ERROR : NKNonStandardTableUtil : generalTableCopy - a record is required");
                                   return nk::Value(generalTableCopy(nk::arg(a, 0)));
                               }, "generalTableCopy")}});
}

bool isOperationName(const nk::Value& name) {
    if (!name.isString()) return false;
    const std::string& n = name.asString();
    return n == "next" || n == "entries" || n == "len" || n == "indexedEntries";
}

nk::Value operationValue(const Operations& ops, const nk::Value& name) {
    if (!isOperationName(name)) return {};
    const std::string& n = name.asString();
    if (n == "next") {
        return nk::makeFunction(
            [next = ops.next](const nk::Values& a) {
                auto [k, v] = next(nk::arg(a, 0));
                return k.isNil() ? nk::Values{} : nk::Values{k, v};
            },
            "next");
    }
    if (n == "len") {
        return nk::makeFunction1([len = ops.len](const nk::Values&) { return nk::Value(len()); }, "len");
    }
    auto start = n == "entries" ? ops.entries : ops.indexedEntries;
    // The walk is started inside the routine, so each call returns an iterator that begins at the
    // first entry.
    return nk::makeFunction1([start](const nk::Values&) { return toIterator(start()); }, n);
}

}  // namespace NKNonStandardTableUtil
