/*
 * Stores plain and deferred entries in two separate tables behind one table behaviour. Every read
 * goes through read(), which runs a deferred entry, stores the result as a plain one and returns
 * it; every change goes through write(), which also keeps the length. Walks run over a list of
 * keys taken at their start, because reading an entry moves it from one table to the other. The
 * routines share the state with the table's behaviour, so both see the same entries.
 */
#include "nkquarnlibrary/NKLazyTable.hpp"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "nkquarnlibrary/NKNonStandardTableUtil.hpp"

namespace NKLazyTable {

namespace {

using NKNonStandardTableUtil::Iteration;
using Entry = std::pair<nk::Value, nk::Value>;

// Whole numbers from 1 up are positions, such as 3; 0, 2.5 and text are ordinary keys and do not
// affect the length.
bool isPosition(const nk::Value& key) {
    return key.isNumber() && key.asNumber() >= 1 && key.asNumber() == std::floor(key.asNumber());
}

// The hidden state shared by a lazy table's rules and routines.
struct LazyState : std::enable_shared_from_this<LazyState> {
    nk::TablePtr values = nk::Table::make();  // plain entries
    nk::TablePtr thunks = nk::Table::make();  // deferred entries
    // The highest position in use, not the number of entries: with only positions 1 and 5 set it
    // is 5.
    double len = 0;
    // The key order of the walk by `next`, taken when it starts.
    std::vector<nk::Value> walkKeys;
    std::unordered_map<nk::Value, std::size_t, nk::ValueHash> walkIndex;

    // A thunk may yield another thunk, so evaluation repeats until a plain value is left. A nil
    // result removes the entry and may shorten the table. The thunk stays stored while its routine
    // runs, so a routine must not read its own key.
    nk::Value read(const nk::Value& key) {
        nk::Value deferred = thunks->rawGet(key);
        if (deferred.isNil()) return values->rawGet(key);
        nk::Value v = deferred;
        while (isThunk(v)) v = v["forceEvaluation"].call1();
        write(key, v);
        return v;
    }

    void write(const nk::Value& key, const nk::Value& value) {
        if (isPosition(key)) {
            double k = key.asNumber();
            // Only clearing the last position changes the length, which then falls to the next
            // position in use. With 1, 2 and 5 set, clearing 5 passes 4 and 3 and gives 2, while
            // clearing 2 leaves it at 5. A thunk counts as in use without being run.
            if (value.isNil() && k == len) {
                double lower = k - 1;
                while (lower >= 1 && values->rawGet(lower).isNil() && thunks->rawGet(lower).isNil()) --lower;
                len = lower >= 1 ? lower : 0;
            } else if (!value.isNil() && k > len) {
                len = k;
            }
        }
        // A key is in at most one of the two tables: writing to one clears it in the other. Nil
        // clears both.
        if (isThunk(value)) {
            thunks->rawSet(key, value);
            values->rawSet(key, nk::Value());
        } else {
            values->rawSet(key, value);
            thunks->rawSet(key, nk::Value());
        }
    }

    // Since no key is in both tables, none appears twice. Plain entries come first, then the
    // deferred ones, and nothing is evaluated.
    std::vector<nk::Value> snapshot() const {
        std::vector<nk::Value> keys;
        for (const auto* t : {values.get(), thunks.get()}) {
            for (auto kv = t->rawNext({}); !kv.first.isNil(); kv = t->rawNext(kv.first)) keys.push_back(kv.first);
        }
        return keys;
    }

    // The entry at or after `i` in `keys` that still has a value.
    Entry firstFrom(const std::vector<nk::Value>& keys, std::size_t& i) {
        for (; i < keys.size(); ++i) {
            // Reading runs a deferred entry, and a key whose value is nil by now is skipped. The
            // index is left on the key that is returned, so moving on is up to the caller.
            nk::Value v = read(keys[i]);
            if (!v.isNil()) return {keys[i], v};
        }
        return {};
    }

    // A nil key starts a walk and replaces the list of the previous one, so only one such walk can
    // run at a time. Keys added later are not visited, and an unknown key ends the walk.
    Entry next(const nk::Value& key) {
        std::size_t i = 0;
        if (key.isNil()) {
            walkKeys = snapshot();
            walkIndex.clear();
            // Maps each key to its place in the list, so that a step need not search for it.
            for (std::size_t j = 0; j < walkKeys.size(); ++j) walkIndex.emplace(walkKeys[j], j);
        } else {
            auto it = walkIndex.find(key);
            if (it == walkIndex.end()) return {};
            i = it->second + 1;
        }
        return firstFrom(walkKeys, i);
    }

    NKNonStandardTableUtil::Operations operations() {
        std::shared_ptr<LazyState> self = shared_from_this();
        NKNonStandardTableUtil::Operations ops;
        ops.next = [self](const nk::Value& key) { return self->next(key); };
        ops.len = [self] { return static_cast<std::size_t>(self->len); };
        ops.entries = [self]() -> Iteration {
            // Each iteration has its own keys and index, so several can run at once, unlike walks
            // by next().
            auto keys = std::make_shared<std::vector<nk::Value>>(self->snapshot());
            auto i = std::make_shared<std::size_t>(0);
            return [self, keys, i]() {
                Entry e = self->firstFrom(*keys, *i);
                // Steps past the key just returned, which the next call would otherwise return
                // again.
                ++*i;
                return e;
            };
        };
        ops.indexedEntries = [self]() -> Iteration {
            // The length is fixed here, so positions appended during the iteration are not
            // visited.
            double n = self->len;
            auto position = std::make_shared<double>(0);
            // Positions 1 to the length at the start; the first one without a value ends it.
            return [self, n, position]() -> Entry {
                if (*position >= n) return {};
                nk::Value v = self->read(*position + 1);
                if (v.isNil()) {
                    *position = n;
                    return {};
                }
                *position += 1;
                return {*position, v};
            };
        };
        return ops;
    }
};

class LazyBehaviour : public nk::TableBehaviour {
public:
    nk::Value index(nk::Table&, const nk::Value& key) override {
        // Routine names are answered before the entries, so an entry stored under such a name can
        // be reached by a walk but not by indexing.
        if (NKNonStandardTableUtil::isOperationName(key)) {
            return NKNonStandardTableUtil::operationValue(state_->operations(), key);
        }
        return state_->read(key);
    }
    bool newIndex(nk::Table&, const nk::Value& key, const nk::Value& value) override {
        state_->write(key, value);
        return true;
    }
    bool hasOwnWalk() const override { return true; }
    Entry next(nk::Table&, const nk::Value& key) override { return state_->next(key); }
    std::size_t length(nk::Table&) override { return static_cast<std::size_t>(state_->len); }

private:
    std::shared_ptr<LazyState> state_ = std::make_shared<LazyState>();
};

}  // namespace

nk::TablePtr newLazyTable() {
    auto t = nk::Table::make();
    t->setBehaviour(std::make_shared<LazyBehaviour>());
    return t;
}

nk::Value thunk(const nk::Value& routine) {
    // A value that is not a function is already final, so callers can pass either kind without
    // testing it.
    if (!routine.isFunction()) return routine;
    return nk::Table::record({{"forceEvaluation", routine}, {"isThunk", true}});
}

nk::Value thunk(std::function<nk::Value()> routine) {
    return thunk(nk::Value(nk::makeFunction1([routine = std::move(routine)](const nk::Values&) { return routine(); },
                                             "forceEvaluation")));
}

bool isThunk(const nk::Value& value) { return value.isTable() && value["isThunk"] == nk::Value(true); }

}  // namespace NKLazyTable
