/*
 * Pins down how nk::Table and nk::Value behave and how they pass through JSON text. Positions
 * count from 1, setting Value() erases an entry, and length covers the unbroken run from position
 * 1; the walk, weak-reference and shifting tests build on these rules.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.hpp"
#include "engine/core/Value.hpp"

using nk::Table;
using nk::Value;

TEST(Value, LengthStopsAtTheFirstGap) {
    auto t = Table::list({1, 2, 3});
    // Position 4 is still empty, so 5 lies outside the run and the length stays 3.
    t->set(5, 5);
    EXPECT_EQ(t->length(), 3u);
    t->set(4, 4);  // joins the array part from the hash part
    EXPECT_EQ(t->length(), 5u);
    t->set(5, Value());
    EXPECT_EQ(t->length(), 4u);
}

TEST(Value, TablesCompareByIdentityAndScalarsByValue) {
    auto a = Table::make();
    auto b = Table::make();
    EXPECT_EQ(Value(a), Value(a));
    EXPECT_NE(Value(a), Value(b));
    EXPECT_EQ(Value("x"), Value(std::string("x")));
    EXPECT_EQ(Value(3), Value(3.0));
    EXPECT_FALSE(Value(false).truthy());
    // Zero counts as true, so a check for a non-zero number needs an explicit comparison.
    EXPECT_TRUE(Value(0).truthy());
}

TEST(Value, WalkVisitsArrayThenHashInInsertionOrderAndSurvivesClearingDuringTheWalk) {
    auto t = Table::record({{"b", 1}, {"a", 2}});
    // Set last but visited first, because key 1 belongs to the array part.
    t->set(1, "one");
    std::vector<std::string> keys;
    t->forEach([&](const Value& k, const Value&) {
        keys.push_back(k.toString());
        // Erases the entry being visited; the walk must still reach those after it.
        t->set(k, Value());
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "b", "a"}));
    EXPECT_TRUE(t->empty());
}

TEST(Value, WeakValuesAndWeakKeysDropEntriesNoLongerHeldElsewhere) {
    auto values = Table::make(Table::Weakness::Values);
    auto keys = Table::make(Table::Weakness::Keys);
    {
        auto held = Table::make();
        values->set("x", held);
        keys->set(held, true);
        EXPECT_TRUE(values->get("x").isTable());
        EXPECT_EQ(keys->entries().size(), 1u);
    }
    // held was the last strong owner, so leaving the block ended the table and with it both
    // entries.
    EXPECT_TRUE(values->get("x").isNil());
    EXPECT_TRUE(keys->empty());
}

TEST(Value, InsertAndRemoveShiftPositions) {
    auto t = Table::list({"a", "c"});
    // "c" moves to position 3; removing position 1 then brings "b" to 1 and "c" to 2.
    t->insert(2, "b");
    EXPECT_EQ(t->get(2).asString(), "b");
    EXPECT_EQ(t->remove(1).asString(), "a");
    EXPECT_EQ(t->length(), 2u);
    EXPECT_EQ(t->get(1).asString(), "b");
}

TEST(Json, RoundTripsListsAndRecords) {
    auto v = nk::json::decode(R"({"list":[1,2,3],"rec":{"on":false,"name":"x"},"f":1.5})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["list"].asTable()->length(), 3u);
    EXPECT_FALSE((*v)["rec"]["on"].truthy());
    EXPECT_FALSE((*v)["rec"]["on"].isNil());
    // Keys come out in sorted order, not in the order they were read, so the text differs from the
    // input.
    EXPECT_EQ(nk::json::encode(*v), R"({"f":1.5,"list":[1,2,3],"rec":{"name":"x","on":false}})");
    EXPECT_FALSE(nk::json::decode("{not json"));
}
