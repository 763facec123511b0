/*
 * Checks the nesting limits of the JSON reader and writer and of table copying, along with the
 * order and repetition of record members. Helpers build either nested text for decoding or chains
 * of linked tables for encoding, copying and destroying. The limit cases come in pairs, one
 * exactly at the limit and one a level deeper. Much larger depths check that hostile nesting is
 * refused and that a long chain can be freed without exhausting the stack.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace {

// The innermost value is a number and adds no level: depth 2 gives "[[1]]".
std::string nestedLists(std::size_t depth) { return std::string(depth, '[') + "1" + std::string(depth, ']'); }

// Depth 2 gives {"a":{"a":1}}, written without spaces so that the text can be compared with its
// re-encoding.
std::string nestedRecords(std::size_t depth) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    return text + std::string(depth, '}');
}

using Link = void (*)(nk::Table& outer, const nk::TablePtr& inner);
// Three ways for one table to hold another: as a value under a name, as a list item, or as the key
// itself. The destruction test runs through all of them.
void underKey(nk::Table& outer, const nk::TablePtr& inner) { outer.set("next", inner); }
void inList(nk::Table& outer, const nk::TablePtr& inner) { outer.append(inner); }
void asKey(nk::Table& outer, const nk::TablePtr& inner) { outer.set(inner, true); }

// A chain of `depth` records, each holding the next.
nk::TablePtr chain(std::size_t depth, Link link = underKey) {
    // The top table counts as the first level, so the loop starts at 1 and a depth of 1 gives a
    // single empty table. Returning the top keeps the whole chain alive, since each table holds
    // the next.
    auto top = nk::Table::make();
    auto at = top;
    for (std::size_t i = 1; i < depth; ++i) {
        auto inner = nk::Table::make();
        link(*at, inner);
        at = inner;
    }
    return top;
}

struct DepthCase {
    const char* name;
    std::string text;
    bool decodes;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case name and not a text
// of up to 200001 characters.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, DocumentsDeeperThanTheLimitAreUndecodable) {
    auto decoded = nk::json::decode(GetParam().text);
    // Must hold before the result is read: a refused document has no value to encode.
    ASSERT_EQ(decoded.has_value(), GetParam().decodes);
    if (decoded) {
        EXPECT_EQ(nk::json::encode(*decoded), GetParam().text) << "a decodable document encodes again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nesting, JsonDepth,
    ::testing::Values(DepthCase{"ListsAtTheLimit", nestedLists(nk::json::kMaxDepth), true},
                      DepthCase{"ListsOneDeeper", nestedLists(nk::json::kMaxDepth + 1), false},
                      DepthCase{"RecordsAtTheLimit", nestedRecords(nk::json::kMaxDepth), true},
                      DepthCase{"RecordsOneDeeper", nestedRecords(nk::json::kMaxDepth + 1), false},
                      DepthCase{"HundredThousandOpenBrackets", std::string(100000, '['), false},
                      DepthCase{"HundredThousandClosedLists", nestedLists(100000), false}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST(Json, RecordsDeeperThanTheLimitOrContainingThemselvesDoNotEncode) {
    EXPECT_NO_THROW(nk::json::encode(nk::Value(chain(nk::json::kMaxDepth))));
    EXPECT_THROW(nk::json::encode(nk::Value(chain(nk::json::kMaxDepth + 1))), nk::Error);
    auto loop = nk::Table::make();
    loop->set("self", loop);
    EXPECT_THROW(nk::json::encode(nk::Value(loop)), nk::Error);
    // Breaks the cycle; the table would otherwise keep itself alive after the test.
    loop->set("self", nk::Value());
}

TEST(Json, MembersEnterInKeyOrderAndARepeatedKeyKeepsItsLastValue) {
    auto decoded = nk::json::decode(R"({"b":1,"a":[true,null,"x"],"b":2})");
    ASSERT_TRUE(decoded);
    auto entries = decoded->asTable()->entries();
    // The text has three members but two distinct keys. "a" comes first although "b" is written
    // first, and "b" holds 2, the later of its values.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first.asString(), "a");
    EXPECT_EQ(entries[1].second.asNumber(), 2);
    auto list = entries[0].second.asTable();
    EXPECT_TRUE(list->get(1).asBool());
    // List positions count from 1, and a null keeps its place as nil, so "x" stays at position 3.
    EXPECT_TRUE(list->get(2).isNil());
    EXPECT_EQ(list->get(3).asString(), "x");
    // A complete value followed by more text is refused as a whole.
    EXPECT_FALSE(nk::json::decode("[1] 2"));
    EXPECT_FALSE(nk::json::decode(""));
}

TEST(TableDepth, DestroyingADeepChainDoesNotRecurse) {
    // Dropping the top frees 200000 tables in turn. With one nested destructor call per table the
    // stack would run out, whichever way they are linked.
    for (Link link : {underKey, inList, asKey}) {
        auto top = chain(200000, link);
        top.reset();
    }
}

TEST(TableDepth, CopyStopsAtTheLimit) {
    EXPECT_NO_THROW(NKTable::copy(chain(nk::kMaxTableDepth)));
    EXPECT_THROW(NKTable::copy(chain(nk::kMaxTableDepth + 1)), nk::Error);
}

}  // namespace
