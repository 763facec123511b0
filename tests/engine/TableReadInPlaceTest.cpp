// A table read in place answers what `get` answers, and lends the texts it
// holds instead of copying them; a field looked up by its name answers the
// same without building a key of the name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;

// At 54 characters it does not fit the small-string buffer of the common standard libraries, so a
// copy of it allocates and shows in the count.
const std::string kLongText = "a text far too long to be kept inside the value itself";

// Answers a number for the keys its table does not hold.
class Fallback : public nk::TableBehaviour {
public:
    // Text keys get 42 and other keys nil, so an answer of 42 can be told from both a stored text
    // and an absent entry.
    Value index(Table&, const Value& key) override { return key.isString() ? Value(42) : Value(); }
};

// The table is given as a function, so each test builds its own when it runs instead of sharing
// one made at registration.
struct ViewCase {
    std::string name;
    std::function<TablePtr()> table;
    Value key;
};

class TableReadInPlace : public ::testing::TestWithParam<ViewCase> {};

TEST_P(TableReadInPlace, AnswersWhatGetAnswers) {
    const ViewCase& c = GetParam();
    TablePtr t = c.table();
    // view may answer with a reference to this value, so it has to live as long as seen does.
    Value spare;
    const Value& seen = t->view(c.key, spare);
    EXPECT_EQ(seen, t->get(c.key));
    EXPECT_EQ(seen.type(), t->get(c.key).type());
    // field takes a name, so the cases with a number as key are checked through view and get
    // alone.
    if (c.key.isString()) {
        EXPECT_EQ(t->field(c.key.asString()), t->get(c.key));
    }
}

TablePtr heldWeakly() {
    // Being static, this owner outlives the call and keeps the entry "kept" in the weak table. The
    // table stored under "gone" has no other owner, so it ends with the statement that sets it.
    static const TablePtr kept = Table::make();
    auto t = Table::make(Table::Weakness::Values);
    t->set("kept", kept);
    t->set("gone", Table::make());
    return t;
}

TablePtr withFallback() {
    // The key "own" is held by the table and must win over the behaviour; "missing" is not held,
    // so the behaviour answers 42.
    auto t = Table::record({{"own", kLongText}});
    t->setBehaviour(std::make_shared<Fallback>());
    return t;
}

TablePtr withErasedEntry() {
    auto t = Table::record({{"erased", kLongText}, {"other", 1}});
    // Setting nil erases the entry, so the lookup has to treat the key as absent although it was
    // once there.
    t->set("erased", Value());
    return t;
}

// Each case aims at one way a lookup can go: the array or hash part, a weak table, an erased entry
// or the behaviour. A text "2" is not position 2, so it finds nothing in a list of two. The case
// names become part of the test names and must stay unique, made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Lookups, TableReadInPlace,
    ::testing::Values(ViewCase{"TextOfTheHashPart", [] { return Table::record({{"name", kLongText}}); }, "name"},
                      ViewCase{"TextOfTheArrayPart", [] { return Table::list({1, kLongText}); }, 2},
                      ViewCase{"AbsentKey", [] { return Table::record({{"name", 1}}); }, "other"},
                      ViewCase{"LongKey", [] { return Table::record({{kLongText, 1}}); }, kLongText},
                      ViewCase{"NumberKeyThatReadsAsTheText", [] { return Table::list({1, 2}); }, "2"},
                      ViewCase{"TextOfAWeakKeyedTable",
                               [] {
                                   auto t = Table::make(Table::Weakness::Keys);
                                   t->set("name", kLongText);
                                   return t;
                               },
                               "name"},
                      ViewCase{"PositionPastTheEnd", [] { return Table::list({1}); }, 3},
                      ViewCase{"ErasedKey", withErasedEntry, "erased"},
                      ViewCase{"WeaklyHeldTable", heldWeakly, "kept"},
                      ViewCase{"WeaklyHeldTableThatWent", heldWeakly, "gone"},
                      ViewCase{"OwnValueBeforeTheBehaviour", withFallback, "own"},
                      ViewCase{"BehavioursAnswer", withFallback, "missing"}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.name; });

TEST(TableReadInPlaceTexts, AreLentWithoutACopy) {
    auto t = Table::record({{"name", kLongText}});
    // The record holds just a text key, so the appended text lands at position 1.
    t->append(kLongText);
    Value spare;
    // Opened once the table and spare exist, so what is counted is the two lookups, including
    // anything made of "name" and 1 to search with.
    testsupport::AllocationWindow window;
    const Value& byName = t->view("name", spare);
    const Value& byPosition = t->view(1, spare);
    EXPECT_EQ(window.count(), 0);
    EXPECT_EQ(byName.asString(), kLongText);
    EXPECT_EQ(byPosition.asString(), kLongText);
    // Equal text alone would not tell a loan from a copy placed in spare; the addresses do.
    EXPECT_NE(&byName, &spare);
    EXPECT_NE(&byPosition, &spare);
}

TEST(TableReadInPlaceTexts, ALongFieldNameIsFoundWithoutACopy) {
    auto t = Table::record({{kLongText, 7}});
    const Value table(t);
    testsupport::AllocationWindow window;
    // The value found is a number, which needs no allocation to copy, so a count above zero would
    // point to a key built from the long name.
    const Value found = nk::get(table, kLongText);
    EXPECT_EQ(window.count(), 0);
    EXPECT_EQ(found, Value(7));
}

}  // namespace
