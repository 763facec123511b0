// The checked read of a data field's number: each bad value keeps the
// default with one warning naming the source and the field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/CheckedNumber.hpp"
#include "engine/core/Runtime.hpp"
#include "support/CaseNames.hpp"

namespace {

// The three range members are the lower end, the upper end and whether the number must be whole. A
// count thus admits 0 to 50 without fractions, with 3 as its default.
constexpr nk::NumberField kCount{"coinsOnDeath", 3, {0, 50, true}};
// Leaves the third range member out, so fractions pass: 0.75 is admitted below.
constexpr nk::NumberField kFactor{"kPlayerStartXScreenWidthFactor", 0.2, {0, 1}};

struct BadValue {
    const char* description;
    nk::NumberField field;
    nk::Value value;
};

// Makes a new runtime for every table row, so the console starts without the warnings of other
// rows. The checked read gets no runtime passed in, yet its warning lands on this console, so the
// runtime must exist before the read.
class CheckedNumberRefuses : public ::testing::TestWithParam<BadValue> {
  protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

TEST_P(CheckedNumberRefuses, KeepingTheDefaultWithOneWarningNamingSourceAndField) {
    const auto& c = GetParam();
    EXPECT_EQ(nk::checkedNumber(c.value, c.field, "tag container X"), c.field.fallback);
    // The second read of the same source and field gives the default again but must add no line.
    EXPECT_EQ(nk::checkedNumber(c.value, c.field, "tag container X"), c.field.fallback)
        << "read again";
    // An assertion rather than an expectation, because front() on an empty list of lines would be
    // undefined.
    ASSERT_EQ(runtime.console().lines().size(), 1u) << "one warning for both reads";
    const std::string& line = runtime.console().lines().front();
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(line.rfind("WARNING : ", 0), 0u) << line;
    EXPECT_NE(line.find("tag container X, field \"" + std::string(c.field.name) + "\""),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(c.field.range.text()), std::string::npos) << line;
}

// Some rows are near misses: 51 is one past the upper end of 50, 2.5 lies inside 0 to 50 but is
// not whole, and a boolean true is refused rather than read as 1, which the factor's range would
// admit.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckedNumberRefuses,
    ::testing::Values(BadValue{"text NaN", kCount, nk::Value("NaN")},
                      BadValue{"text lots", kCount, nk::Value("lots")},
                      BadValue{"count 1e308", kCount, nk::Value(1e308)},
                      BadValue{"negative count", kCount, nk::Value(-3.0)},
                      BadValue{"fraction of a count", kCount, nk::Value(2.5)},
                      BadValue{"count one past the bound", kCount, nk::Value(51.0)},
                      BadValue{"factor 1e308", kFactor, nk::Value(1e308)},
                      BadValue{"factor infinite", kFactor, nk::Value(HUGE_VAL)},
                      BadValue{"factor NaN", kFactor, nk::Value(NAN)},
                      BadValue{"factor as a boolean", kFactor, nk::Value(true)},
                      BadValue{"factor as a table", kFactor, nk::Value(nk::Table::make())}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

TEST(CheckedNumber, AdmitsTheRangeAndItsEndsAndTakesAnAbsentValueAsTheDefaultSilently) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    EXPECT_EQ(nk::checkedNumber(nk::Value(0.0), kCount, "f"), 0);
    EXPECT_EQ(nk::checkedNumber(nk::Value(50.0), kCount, "f"), 50);
    EXPECT_EQ(nk::checkedNumber(nk::Value(0.75), kFactor, "f"), 0.75);
    // A nil value counts as absent, not as bad: it gives 3 and, as the last check shows, no
    // warning.
    EXPECT_EQ(nk::checkedNumber(nk::Value(), kCount, "f"), 3);
    EXPECT_TRUE(runtime.console().lines().empty());
}

TEST(CheckedNumber, ADefaultOutsideItsRangeGivesWayToTheNearestAdmittedNumber) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    const nk::NumberRange range{1, 8, true};
    // The default itself is fitted to the range: 10000 lies above and gives 8, NaN compares with
    // nothing and gives the lower end 1, and 2.5 lies inside but is not whole and gives 2.
    EXPECT_EQ(nk::checkedNumber(nk::Value("x"), 10000, range, "f", "kCoinColumnsMax"), 8);
    EXPECT_EQ(nk::checkedNumber(nk::Value("x"), NAN, range, "f", "kCoinRowsMax"), 1);
    EXPECT_EQ(nk::checkedNumber(nk::Value("x"), 2.5, range, "f", "kCoinRowsMin"), 2);
}

// The value -1 lies below both ranges. The three reads differ in source or in field, so none is
// silenced by an earlier one.
TEST(CheckedNumber, WarnsSeparatelyPerSourceAndField) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::checkedNumber(nk::Value(-1.0), kCount, "a.json");
    nk::checkedNumber(nk::Value(-1.0), kCount, "b.json");
    nk::checkedNumber(nk::Value(-1.0), kFactor, "a.json");
    EXPECT_EQ(runtime.console().lines().size(), 3u);
}

}  // namespace
