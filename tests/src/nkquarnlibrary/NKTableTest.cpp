/*
 * Exercises the table and string helpers on small hand-built values. Many of the expectations turn
 * on two questions: does a helper change the table it is given or return another one, and are
 * nested tables shared or copied? Comparing two TablePtr values answers both, since that compares
 * identity and not content. The table tests use a fixture whose runtime lives for one test; the
 * string tests at the end need no runtime.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKString.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;

// Positions in a table start at 1, so the loop includes length() itself. The result is a plain
// vector, which lets a test compare the whole content at once where comparing TablePtr values
// would compare identity.
std::vector<double> numbers(const TablePtr& list) {
    std::vector<double> out;
    for (std::size_t i = 1; i <= list->length(); ++i) out.push_back(list->get(i).asNumber());
    return out;
}

class TableExtensions : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a seed or other state set in this runtime
    // ends with the test that set it.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

TEST_F(TableExtensions, InsertDefaultKeysOfAbsentMainSharesTheDefaultSubRecords) {
    auto colour = Table::list({1, 0, 0});
    auto defaults = Table::record({{"size", 20}, {"color", colour}});
    TablePtr made = NKTable::insertDefaultKeys(nullptr, defaults);
    ASSERT_TRUE(made);
    // With no main record the result is a new outer record, but only the outer level is new: the
    // colour list below is the very table held by the defaults.
    EXPECT_NE(made, defaults);
    EXPECT_EQ(made->get("color").asTable(), colour);
    EXPECT_EQ(made->get("size").asNumber(), 20);
}

TEST_F(TableExtensions, InsertDefaultKeysFillsInPlaceKeepsOwnValuesUnlessOverwrite) {
    auto colour = Table::list({1, 0, 0});
    auto defaults = Table::record({{"size", 20}, {"color", colour}, {"shown", true}});
    auto main = Table::record({{"size", 12}, {"shown", false}});
    EXPECT_EQ(NKTable::insertDefaultKeys(main, defaults), main);
    EXPECT_EQ(main->get("size").asNumber(), 12);
    EXPECT_EQ(main->get("shown"), Value(false));  // false counts as a value
    EXPECT_EQ(main->get("color").asTable(), colour);

    // The shared sub-record: a change through main reaches the defaults.
    main->get("color").asTable()->set(1, 0.5);
    EXPECT_EQ(defaults->get("color")[1].asNumber(), 0.5);

    // With the third argument true, values that main already has give way too: size goes from 12
    // to 20 and shown from false to true.
    NKTable::insertDefaultKeys(main, defaults, true);
    EXPECT_EQ(main->get("size").asNumber(), 20);
    EXPECT_EQ(main->get("shown"), Value(true));
}

TEST_F(TableExtensions, InsertDefaultKeysCompletesNestedRecordsKeyByKey) {
    auto ownStyle = Table::record({{"font", "F"}});
    auto main = Table::record({{"style", ownStyle}});
    auto defaults = Table::record({{"style", Table::record({{"font", "G"}, {"size", 20}})}});
    NKTable::insertDefaultKeys(main, defaults);
    // Where both sides hold a record under the same key, the defaults are filled into main's own
    // sub-record. It keeps its identity and its font "F" and gains only the missing size.
    EXPECT_EQ(main->get("style").asTable(), ownStyle);
    EXPECT_EQ(ownStyle->get("font").asString(), "F");
    EXPECT_EQ(ownStyle->get("size").asNumber(), 20);

    NKTable::insertDefaultKeys(main, defaults, true);
    EXPECT_EQ(ownStyle->get("font").asString(), "G");
    // Absent defaults are accepted and main comes back as it was given.
    EXPECT_EQ(NKTable::insertDefaultKeys(main, nullptr), main);
}

TEST_F(TableExtensions, CopyIsDeepAndPlainAndRefusesARecordThatContainsItself) {
    auto inner = Table::list({1, 2});
    // The same list sits under two keys, so one source shows both that the copy goes deep and that
    // each reference gets a copy of its own.
    auto source = Table::record({{"inner", inner}, {"again", inner}, {"n", 3}});
    auto c = NKTable::copy(source);
    EXPECT_NE(c->get("inner").asTable(), inner);
    EXPECT_EQ(numbers(c->get("inner").asTable()), (std::vector<double>{1, 2}));
    // Sharing inside the source is not reproduced.
    EXPECT_NE(c->get("inner").asTable(), c->get("again").asTable());
    EXPECT_EQ(NKTable::shallowcopy(source)->get("inner").asTable(), inner);

    // This closes a loop from source to inner and back to source. A deep copy that simply followed
    // it would never end, so an error is expected instead.
    inner->set("back", source);
    EXPECT_THROW(NKTable::copy(source), nk::Error);
    inner->set("back", Value());  // break the cycle again
}

TEST_F(TableExtensions, MergeRecursesIntoRecordsAndSharesSourceRecordsOtherwise) {
    auto sub = Table::record({{"a", 1}});
    // Key x is a number here and a record in the source, so the source's record itself is stored.
    // Key deep is a record on both sides, so it is merged key by key and keep survives.
    auto target = Table::record({{"x", 5}, {"deep", Table::record({{"keep", 1}, {"b", 1}})}});
    auto source = Table::record({{"x", sub}, {"deep", Table::record({{"b", 2}})}});
    EXPECT_EQ(NKTable::merge(target, source), target);
    EXPECT_EQ(target->get("x").asTable(), sub);
    EXPECT_EQ(target->get("deep")["keep"].asNumber(), 1);
    EXPECT_EQ(target->get("deep")["b"].asNumber(), 2);
}

TEST_F(TableExtensions, CompareAndEquals) {
    auto a = Table::record({{"id", "r1"}, {"data", Table::record({{"n", 1}})}, {"off", false}});
    auto b = Table::record({{"id", "r1"}, {"data", Table::record({{"n", 1}})}, {"off", false}});
    EXPECT_TRUE(NKTable::equals(a, b));
    b->set("extra", 1);
    // The order of the arguments matters: compare accepts extra fields in its first argument but
    // not in its second. equals allows them on neither side, so it is false here although one
    // direction matches.
    EXPECT_TRUE(NKTable::compare(b, a));
    EXPECT_FALSE(NKTable::compare(a, b));
    EXPECT_FALSE(NKTable::equals(a, b));
    // Setting a nil value removes the field, which makes both records alike again before the
    // nested difference is tried.
    b->set("extra", Value());
    b->get("data").asTable()->set("n", 2);
    EXPECT_FALSE(NKTable::equals(a, b));
    b->get("data").asTable()->set("n", 1);
    b->set("data", 1);  // a record against a number
    EXPECT_FALSE(NKTable::equals(a, b));
}

// An absent field and a false one are equal in either order and at any depth shown here, yet false
// still differs from true, from 0 and from an empty record. Only absence is treated as false, not
// every value that might seem empty.
TEST_F(TableExtensions, AFalseFieldCountsAsMissingInEquals) {
    struct Case {
        const char* what;
        nk::TablePtr a, b;
        bool equal;
    };
    for (const auto& c : {Case{"false against absent", Table::record({{"on", false}}), Table::make(), true},
                          Case{"absent against false", Table::make(), Table::record({{"on", false}}), true},
                          Case{"nested false against absent", Table::record({{"d", Table::record({{"x", false}})}}),
                               Table::record({{"d", Table::make()}}), true},
                          Case{"false against true", Table::record({{"on", false}}), Table::record({{"on", true}}), false},
                          Case{"false against a number", Table::record({{"on", false}}), Table::record({{"on", 0}}), false},
                          Case{"false against a record", Table::record({{"on", false}}),
                               Table::record({{"on", Table::make()}}), false}}) {
        EXPECT_EQ(NKTable::equals(c.a, c.b), c.equal) << c.what;
    }
}

TEST_F(TableExtensions, ListOperations) {
    auto list = Table::list({"a", "b", "a"});
    EXPECT_EQ(NKTable::instances(list, "a"), 2u);
    // The result is a position counted from 1, or nil when nothing matches, so "b" in {a, b, a}
    // gives 2.
    EXPECT_EQ(NKTable::search(list, "b"), Value(2));
    EXPECT_TRUE(NKTable::search(list, "z").isNil());
    NKTable::swap(list, 1, 2);
    EXPECT_EQ(list->get(1).asString(), "b");

    auto target = Table::list({1, 2});
    auto withGap = Table::list({3, 4});
    withGap->set(4, 9);  // after a gap: not part of the list
    NKTable::concatArray(target, withGap);
    EXPECT_EQ(numbers(target), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(numbers(NKTable::concatArrayCopy(Table::list({1}), Table::list({2, 3}))),
              (std::vector<double>{1, 2, 3}));

    auto u = Table::list({1, 2});
    // The value 2 is already present and is skipped. The first 3 is appended, and the second 3
    // then finds it there, so duplicates within the added list are dropped as well.
    NKTable::unionArray(u, Table::list({2, 3, 3}));
    EXPECT_EQ(numbers(u), (std::vector<double>{1, 2, 3}));
}

TEST_F(TableExtensions, QuicksortSortsInPlaceWithEitherOrderAndARange) {
    auto list = Table::list({3, 1, 2});
    NKTable::quicksort(list);
    EXPECT_EQ(numbers(list), (std::vector<double>{1, 2, 3}));
    NKTable::quicksort(list, [](const Value& a, const Value& b) { return b < a; });
    EXPECT_EQ(numbers(list), (std::vector<double>{3, 2, 1}));

    auto part = Table::list({9, 5, 4, 3, 0});
    // Both bounds count from 1 and are included: positions 2 to 4 hold 5, 4, 3 and become 3, 4, 5.
    // The 9 and the 0 are out of order on purpose, to show that nothing outside the range moves.
    NKTable::quicksort(part, 2, 4);
    EXPECT_EQ(numbers(part), (std::vector<double>{9, 3, 4, 5, 0}));
    NKTable::quicksort(Table::make());  // empty: nothing to do

    auto many = Table::make();
    // The values repeat after 101 steps, since 37 and 101 share no factor, so 99 of the 200
    // entries are duplicates. Equal values must neither stall the sort nor get lost.
    for (int i = 0; i < 200; ++i) many->append((i * 37) % 101);
    NKTable::quicksort(many);
    auto sorted = numbers(many);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(sorted.size(), 200u);
}

TEST_F(TableExtensions, PartitionReturnsThePivotsFinalPosition) {
    auto list = Table::list({5, 1, 4, 2, 3});
    // The last argument is the pivot's position, not its value: position 3 holds 4. Three elements
    // are smaller, so the pivot must end at position 4 with only the 5 behind it.
    long long at = NKTable::partition(list, 1, 5, 3);  // pivot 4
    EXPECT_EQ(at, 4);
    EXPECT_EQ(list->get(4).asNumber(), 4);
    for (long long i = 1; i < at; ++i) EXPECT_LT(list->get(i).asNumber(), 4);
    EXPECT_GT(list->get(5).asNumber(), 4);
}

TEST_F(TableExtensions, ShuffleAndSortElemFollowTheSeed) {
    auto draw = [this](std::uint64_t seed) {
        // Seeding inside the helper makes each draw start from the same point, so equal seeds must
        // give both the same order and the same picked element.
        runtime.seedRandom(seed);
        auto list = Table::list({1, 2, 3, 4, 5, 6, 7, 8});
        NKTable::shuffle(list);
        return std::make_pair(numbers(list), NKTable::sortElem(list).asNumber());
    };
    auto first = draw(42);
    EXPECT_EQ(draw(42), first);
    auto values = first.first;
    // Sorting the shuffled values must give 1 to 8 again, which proves that no element was lost or
    // doubled.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_THROW(NKTable::shuffle(nullptr), nk::Error);
}

TEST_F(TableExtensions, WeakMapsDropEntriesWhoseWeakSideIsGone) {
    auto values = NKTable::newWeakTable();
    auto keys = NKTable::newWeakDictionary();
    auto kept = Table::make();
    {
        // The inner block ends the only strong reference to this table. One map holds it as a
        // value and the other as a key, so both entries must vanish, while kept outlives the block
        // and its entry stays.
        auto temporary = Table::make();
        values->set("t", temporary);
        values->set("k", kept);
        keys->set(temporary, 1);
    }
    EXPECT_TRUE(values->get("t").isNil());
    EXPECT_EQ(values->get("k").asTable(), kept);
    EXPECT_TRUE(keys->empty());
}

// Empty fields survive only between separators: "a..b" has one in the middle, but a leading or
// trailing separator adds none and an empty text has no fields at all. The separator is literal
// text, so "." matches a dot alone and "--" is taken as a whole.
TEST(StringExtensions, SplitAndStartsWith) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    } cases[] = {
        {"a.b.c", {"a", "b", "c"}}, {".a.b", {"a", "b"}}, {"a..b", {"a", "", "b"}},
        {"a.b.", {"a", "b"}},       {"", {}},             {"abc", {"abc"}},
    };
    for (const auto& c : cases) EXPECT_EQ(NKString::split(c.text, "."), c.fields) << c.text;
    EXPECT_EQ(NKString::split("a--b", "--"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(NKString::startsWith("abc", ""));
    EXPECT_TRUE(NKString::startsWith("abc", "ab"));
    EXPECT_FALSE(NKString::startsWith("abc", "abcd"));
    EXPECT_FALSE(NKString::startsWith("abc", "b"));
}

}  // namespace
