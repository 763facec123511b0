/*
 * Exercises tables whose reads, writes and walks are replaced by routines: proxies over a backing
 * record, and lazy tables whose entries are computed on first read. The general walk, length, next
 * and copy helpers are run over both kinds and over plain tables, so that callers can treat them
 * alike. Each test has its own runtime, whose console also shows the warnings and printed output.
 * Lazy tests count how often a deferred entry is computed, since doing it twice would be an error
 * even if the value were right.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKLazyTable.hpp"
#include "nkquarnlibrary/NKNonStandardTableUtil.hpp"
#include "nkquarnlibrary/NKTableProxy.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
namespace util = NKNonStandardTableUtil;

std::vector<std::pair<Value, Value>> collect(util::Iteration walk) {
    std::vector<std::pair<Value, Value>> out;
    // Only a nil key ends the walk. A nil value is kept as an entry, which the test of missing
    // values relies on.
    for (auto kv = walk(); !kv.first.isNil(); kv = walk()) out.push_back(kv);
    return out;
}

class TableProxies : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

TEST_F(TableProxies, ReadOnlyProxyReadsThroughAndStoresNothing) {
    auto backing = Table::record({{"coins", 10}});
    auto view = NKTableProxy::newReadOnly(backing);
    view->set("coins", 99);
    view->set("added", 1);
    EXPECT_EQ(view->get("coins").asNumber(), 10);
    EXPECT_TRUE(view->get("added").isNil());
    EXPECT_TRUE(backing->get("added").isNil());
    // The view holds no snapshot: a later change to the backing record shows through it.
    backing->set("coins", 11);
    EXPECT_EQ(view->get("coins").asNumber(), 11);
    EXPECT_TRUE(runtime.console().lines().empty());  // release build: silent
}

TEST_F(TableProxies, NestedRecordsComeBackAsFreshReadOnlyProxiesOfTheSameRecord) {
    auto inner = Table::record({{"n", 1}});
    auto view = NKTableProxy::newReadOnly(Table::record({{"inner", inner}}));
    TablePtr first = view->get("inner").asTable();
    TablePtr second = view->get("inner").asTable();
    // Each read wraps the nested record anew, so identity can't be used to compare two reads, yet
    // both wrappers follow the same inner record.
    EXPECT_NE(first, second);
    EXPECT_NE(first, inner);
    first->set("n", 5);
    EXPECT_EQ(inner->get("n").asNumber(), 1);
    inner->set("n", 2);
    EXPECT_EQ(second->get("n").asNumber(), 2);
}

TEST_F(TableProxies, DebugBuildWarnsOnWritesToReadOnlyProxies) {
    runtime.setGlobal("configNK", Table::record({{"debug", true}}));
    // Loading comes after the debug flag is set, so that the module runs its set-up with the flag
    // in place.
    NKTableProxy::load();
    NKTableProxy::newReadOnly(Table::make())->set("gold", 1);
    ASSERT_EQ(runtime.console().lines().size(), 1u);
    EXPECT_EQ(runtime.console().lines()[0], "WARNING : NKTableProxy : trying to modify a read-only table at key\tgold\t.");
}

TEST_F(TableProxies, PlainProxyWalksTheBackingRecordThroughItsOwnReadRule) {
    auto backing = Table::list({"a", "b"});
    backing->set("k", "v");
    auto proxy = NKTableProxy::newProxy(backing);
    EXPECT_TRUE(proxy->get(1).isNil());  // no read rule yet
    // The rule catches the backing record itself and changes strings only; other values, nil
    // included, pass through as they are.
    NKTableProxy::setReadRule(proxy, [backing](Table&, const Value& key) {
        Value v = backing->get(key);
        return v.isString() ? Value(v.asString() + "!") : v;
    });
    // Keys come from the backing record and values from the rule, so "a" under key 1 arrives as
    // "a!".
    auto entries = collect(util::generalEntries(proxy));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].second.asString(), "a!");
    EXPECT_EQ(entries[2].first.asString(), "k");
    EXPECT_EQ(entries[2].second.asString(), "v!");
    EXPECT_EQ(util::generalLen(proxy), 2u);
    // Key 2 ends the list part, so the named key follows it; after "k" a nil key marks the end.
    EXPECT_EQ(util::generalNext(proxy, 2).first.asString(), "k");
    EXPECT_TRUE(util::generalNext(proxy, "k").first.isNil());

    // The routines are the proxy's own fields, callable as values.
    Value len = proxy->rawGet("len");
    // The raw read goes past the read rule, which would look for "len" in the backing record.
    EXPECT_EQ(len.call1().asNumber(), 2);
}

TEST_F(TableProxies, ProxyIndexedEntriesRunToTheLengthThroughMissingValues) {
    auto backing = Table::list({1, 2, 3});
    auto proxy = NKTableProxy::newProxy(backing);
    // Position 2 reads as nil although the backing record has a value there. The walk is bounded
    // by the backing length of 3, so it still reports that position and goes on to 3 * 10 = 30.
    NKTableProxy::setReadRule(proxy, [](Table&, const Value& key) {
        return key == Value(2) ? Value() : Value(key.asNumber() * 10);
    });
    auto items = collect(util::generalIndexedEntries(proxy));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_TRUE(items[1].second.isNil());
    EXPECT_EQ(items[2].second.asNumber(), 30);
}

TEST_F(TableProxies, PrintTableWalksAProxyThroughItsOwnWalk) {
    auto view = NKTableProxy::newReadOnly(Table::record({{"gems", 4}}));
    NKUtil::printTable(view);
    EXPECT_NE(runtime.console().lines().at(0).find("[\"gems\"] = 4,"), std::string::npos);
}

class LazyTables : public ::testing::Test {
protected:
    // Declared before the lazy table, so the runtime exists when the table is made and outlives
    // it.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    TablePtr lazy = NKLazyTable::newLazyTable();
    int calls = 0;
    Value counted(Value result) {
        // Counting inside the routine shows when an entry is really computed, not merely stored.
        return NKLazyTable::thunk([this, result] {
            ++calls;
            return result;
        });
    }
};

TEST_F(LazyTables, DeferredEntryIsForcedOnceAndKept) {
    lazy->set("parts", counted("built"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(lazy->get("parts").asString(), "built");
    EXPECT_EQ(lazy->get("parts").asString(), "built");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(lazy->rawGet("parts").isNil());  // holds nothing itself
}

TEST_F(LazyTables, ChainedThunksAreForcedToAPlainValueAndNothingRemovesTheKey) {
    // The outer thunk returns another thunk; one read has to keep forcing until it reaches the
    // plain 7.
    lazy->set("chain", NKLazyTable::thunk([this] { return counted(7); }));
    EXPECT_EQ(lazy->get("chain").asNumber(), 7);
    // A thunk that yields nil leaves no entry behind once read, so the walk below finds only
    // "chain".
    lazy->set("gone", counted(Value()));
    EXPECT_TRUE(lazy->get("gone").isNil());
    auto entries = collect(util::generalEntries(lazy));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first.asString(), "chain");
}

TEST_F(LazyTables, LengthUpkeep) {
    lazy->set(1, "a");
    lazy->set(2, counted("b"));
    // Positions 3 and 4 are empty, yet the length is the highest position set, 5. Clearing that
    // one takes it back past the gap to 2.
    lazy->set(5, "e");
    EXPECT_EQ(util::generalLen(lazy), 5u);
    lazy->set(5, Value());
    EXPECT_EQ(lazy->length(), 2u);

    auto full = NKLazyTable::newLazyTable();
    for (int i = 1; i <= 4; ++i) full->set(i, i);
    // A hole below the end leaves the length at 4, while the indexed walk gives only positions 1
    // and 2.
    full->set(3, Value());
    EXPECT_EQ(util::generalLen(full), 4u);
    auto items = collect(util::generalIndexedEntries(full));
    EXPECT_EQ(items.size(), 2u);  // stops at the first missing position
}

TEST_F(LazyTables, ThunkOfANonRoutineIsAPlainEntry) {
    EXPECT_EQ(NKLazyTable::thunk(Value(3)), Value(3));
    lazy->set("n", NKLazyTable::thunk(Value(3)));
    EXPECT_EQ(lazy->get("n").asNumber(), 3);
    EXPECT_FALSE(NKLazyTable::isThunk(Value(3)));
    // The mark is an ordinary field, so a hand-made record carrying it counts as a thunk as well.
    EXPECT_TRUE(NKLazyTable::isThunk(Table::record({{"isThunk", true}})));
}

TEST_F(LazyTables, OperationNamesReadAsTheRoutines) {
    lazy->set("a", 1);
    EXPECT_TRUE(lazy->get("next").isFunction());
    EXPECT_TRUE(lazy->get("indexedEntries").isFunction());
    lazy->set("next", 5);  // stored as data, but reads still give the routine
    EXPECT_TRUE(lazy->get("next").isFunction());
}

TEST_F(LazyTables, WalksGivePlainKeysThenDeferredOnesEachOnce) {
    lazy->set("d1", counted("x"));
    lazy->set("p1", 1);
    lazy->set("d2", counted("y"));
    lazy->set("p2", 2);

    std::vector<std::string> keys;
    // A nil key starts the walk and each returned key asks for the next. Deferred entries become
    // plain as they are forced on the way, and must not turn up a second time under their new
    // state.
    for (auto kv = util::generalNext(lazy, Value()); !kv.first.isNil(); kv = util::generalNext(lazy, kv.first)) {
        keys.push_back(kv.first.asString());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"p1", "p2", "d1", "d2"}));
    EXPECT_EQ(calls, 2);

    // Walked again: all plain now, still each key once.
    keys.clear();
    lazy->forEach([&](const Value& k, const Value&) { keys.push_back(k.asString()); });
    EXPECT_EQ(keys.size(), 4u);
}

TEST_F(LazyTables, GeneralCopyGivesPlainRecordsWithEverythingForced) {
    auto inner = NKLazyTable::newLazyTable();
    inner->set("deep", counted(2));
    // This thunk isn't counted, so the single call expected at the end is the one for "deep",
    // forced inside the nested lazy table.
    lazy->set("inner", NKLazyTable::thunk([inner] { return Value(inner); }));
    lazy->set("plain", Table::record({{"p", 1}}));
    auto copy = util::generalTableCopy(lazy);
    // No behaviour means a plain record: the copy, and the nested one below, no longer depend on
    // any lazy routine.
    EXPECT_FALSE(copy->behaviour());
    EXPECT_EQ(copy->get("inner")["deep"].asNumber(), 2);
    EXPECT_FALSE(copy->get("inner").asTable()->behaviour());
    EXPECT_EQ(copy->get("plain")["p"].asNumber(), 1);
    EXPECT_EQ(calls, 1);
}

TEST(NonStandardTableUtil, PlainRecordsWalkPlainly) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto t = Table::list({1, 2});
    // The gap at 3 splits the results: the full walk finds 1, 2, 4 and "k", while the indexed walk
    // and the length stop at 2.
    t->set(4, 4);
    t->set("k", "v");
    EXPECT_EQ(collect(util::generalEntries(t)).size(), 4u);
    EXPECT_EQ(collect(util::generalIndexedEntries(t)).size(), 2u);
    EXPECT_EQ(util::generalLen(t), 2u);
    EXPECT_EQ(util::generalNext(t, Value()).first, Value(1));
    auto copy = util::generalTableCopy(Table::record({{"sub", t}}));
    EXPECT_NE(copy->get("sub").asTable(), t);
    EXPECT_EQ(util::generalLen(Value(3)), 0u);
}

TEST(NonStandardTableUtil, TheModuleExportsTheDeepCopy) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    Value module = util::moduleValue();
    auto inner = Table::record({{"n", 1}});
    Value copy = module["generalTableCopy"].call1({Table::record({{"inner", inner}, {"flag", false}})});
    ASSERT_TRUE(copy.isTable());
    EXPECT_NE(copy["inner"].asTable(), inner);
    EXPECT_EQ(copy["inner"]["n"].asNumber(), 1);
    // A stored false must survive the copy; only nil stands for a missing value.
    EXPECT_EQ(copy["flag"], Value(false));
    // The exported copy raises an error for an argument that is no table, whereas the general
    // length just answers 0.
    EXPECT_THROW(module["generalTableCopy"].call({3}), nk::Error);
}

}  // namespace
