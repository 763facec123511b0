// The developer run's content argument: texts, records with nesting and
// numbers, and the malformed forms refused with a message naming the part.
#include <gtest/gtest.h>

#include <string>

#include "ContentArgument.hpp"
#include "engine/core/Json.hpp"

namespace {

// Both suites share this row. The refusing suite puts in json a piece of the expected error
// message instead of a value.
struct Case {
    const char* name;
    const char* arg;
    const char* json;  // the value, as JSON
};

class ContentArgumentReads : public ::testing::TestWithParam<Case> {};

TEST_P(ContentArgumentReads, TextsAndRecords) {
    // Comparing encoded text also checks kinds, since a number has no quotes and a text has them.
    // Expected keys stand in sorted order, so "n=12px,m=-2.5" is written with m first.
    EXPECT_EQ(nk::json::encode(ContentArgument::parse(GetParam().arg)), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentArgumentReads,
    ::testing::Values(Case{"GalleryTab", "Buttons/timed", "\"Buttons/timed\""},
                      Case{"LevelNumber", "level=2", "{\"level\":2}"},
                      Case{"IntroText", "level=intro", "{\"level\":\"intro\"}"},
                      Case{"DottedKeysNest", "a.b=1,a.c=x", "{\"a\":{\"b\":1,\"c\":\"x\"}}"},
                      Case{"NotWhollyANumberStaysText", "n=12px,m=-2.5", "{\"m\":-2.5,\"n\":\"12px\"}"},
                      Case{"EmptyValueIsAnEmptyText", "name=", "{\"name\":\"\"}"},
                      Case{"TrueAndFalseAreBooleans", "won=true,medals.bosses=false,t=True",
                           "{\"medals\":{\"bosses\":false},\"t\":\"True\",\"won\":true}"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A class of its own, so that the malformed rows do not run through the reading test.
class ContentArgumentRefuses : public ::testing::TestWithParam<Case> {};

TEST_P(ContentArgumentRefuses, NamingTheFaultyPart) {
    try {
        ContentArgument::parse(GetParam().arg);
        // Without this line an argument that parses without an exception would pass unnoticed.
        ADD_FAILURE() << "accepted " << GetParam().arg;
    } catch (const ContentArgument::Malformed& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().json), std::string::npos) << e.what();
    }
}

// In InsideAValue, "a" already holds 1 and cannot also hold "b"; TooDeep has nine key parts. The
// row names become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentArgumentRefuses,
    ::testing::Values(Case{"PairWithoutEquals", "level=1,oops", "oops"}, Case{"EmptyKey", "=3", "=3"},
                      Case{"EmptyKeyPart", "a..b=1", "a..b=1"}, Case{"SetTwice", "a=1,a=2", "\"a\" twice"},
                      Case{"InsideAValue", "a=1,a.b=2", "a.b"}, Case{"TooDeep", "a.b.c.d.e.f.g.h.i=1", "deeper"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
