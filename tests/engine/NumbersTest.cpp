/*
 * Checks the conversions from double to integer types at the places where a plain cast would be
 * undefined: NaN, the infinities and values beyond the type's range. One conversion refuses such
 * input with an empty optional, another clamps it into the range, and reading a dynamic value as
 * an int returns a fallback given by the caller. The cases sit on and just past the ends of the
 * types, where rounding of doubles matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Numbers.hpp"
#include "engine/core/Value.hpp"

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CheckedInteger, RefusesWhatNoIntegerOfTheTypeCanHold) {
    struct Case {
        double d;
        std::optional<int> whole;      // Fraction::Refuse
        std::optional<int> truncated;  // Fraction::Truncate
    };
    // The fraction is cut before the range is checked: 2147483647.5 truncates to the largest int
    // and is accepted, while 2147483648 is refused. The smallest int is written as a subtraction
    // because 2147483648 by itself does not fit an int.
    for (const Case& c : {Case{3, 3, 3}, Case{-7, -7, -7}, Case{2.5, std::nullopt, 2}, Case{-2.5, std::nullopt, -2},
                          Case{kNan, std::nullopt, std::nullopt}, Case{kInf, std::nullopt, std::nullopt},
                          Case{-kInf, std::nullopt, std::nullopt}, Case{2147483647, 2147483647, 2147483647},
                          Case{2147483647.5, std::nullopt, 2147483647}, Case{2147483648.0, std::nullopt, std::nullopt},
                          Case{-2147483648.0, -2147483647 - 1, -2147483647 - 1},
                          Case{-2147483649.0, std::nullopt, std::nullopt}, Case{1e300, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.d);
        EXPECT_EQ(nk::toInteger<int>(c.d), c.whole);
        EXPECT_EQ(nk::toInteger<int>(c.d, nk::Fraction::Truncate), c.truncated);
    }
}

TEST(CheckedInteger, WideAndUnsignedTypesAndAGivenRange) {
    // 2^63 rounds onto no int64 value, though int64 max converts to it as a double.
    EXPECT_EQ(nk::toInteger<std::int64_t>(9223372036854775808.0), std::nullopt);
    // The minimum is -2^63, a power of two that a double holds exactly, so it is accepted.
    EXPECT_EQ(nk::toInteger<std::int64_t>(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    // 2^64 is one past the largest value. The -1 below must be refused, not wrapped round to that
    // largest value.
    EXPECT_EQ(nk::toInteger<std::uint64_t>(18446744073709551616.0), std::nullopt);
    EXPECT_EQ(nk::toInteger<std::uint64_t>(-1), std::nullopt);
    // The last two arguments narrow the range, and both ends belong to it: 0x10FFFF passes and
    // 0x110000 does not.
    EXPECT_EQ(nk::toInteger<char32_t>(0x10FFFF, nk::Fraction::Refuse, 0, 0x10FFFF), char32_t(0x10FFFF));
    EXPECT_EQ(nk::toInteger<char32_t>(0x110000, nk::Fraction::Refuse, 0, 0x10FFFF), std::nullopt);
    EXPECT_EQ(nk::toInteger<int>(0, nk::Fraction::Refuse, 1, 10), std::nullopt);
}

TEST(CheckedInteger, ClampedIntegerShowsEveryNumberWithinTheRange) {
    constexpr auto kMax = std::numeric_limits<long long>::max();
    constexpr auto kMin = std::numeric_limits<long long>::min();
    // Numbers beyond the type give the nearer end, and fractions are cut towards zero, so -3.5
    // shows as -3 and not -4. NaN has no nearer end and gives 0.
    for (const auto& [d, shown] : {std::pair{1e308, kMax}, std::pair{-1e308, kMin}, std::pair{kInf, kMax},
                                   std::pair{-kInf, kMin}, std::pair{kNan, 0LL}, std::pair{9223372036854775808.0, kMax},
                                   std::pair{2100.9, 2100LL}, std::pair{-3.5, -3LL}}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(nk::clampedInteger<long long>(d), shown);
    }
    // Here 0 lies outside the range 1 to 10, so NaN gives the lower end.
    EXPECT_EQ(nk::clampedInteger<int>(kNan, 1, 10), 1);
    EXPECT_EQ(nk::clampedInteger<int>(50, 1, 10), 10);
}

TEST(CheckedInteger, ValueAsIntGivesItsFallbackForNumbersNoIntHolds) {
    // Fractions are cut towards zero on both sides; the fallback is left for numbers that fit no
    // int.
    EXPECT_EQ(nk::Value(7.9).asInt(), 7);
    EXPECT_EQ(nk::Value(-7.9).asInt(), -7);
    EXPECT_EQ(nk::Value(kNan).asInt(-1), -1);
    EXPECT_EQ(nk::Value(1e20).asInt(-1), -1);
    EXPECT_EQ(nk::Value(-kInf).asInt(5), 5);
    // Text is not parsed, even when it spells a number, so the fallback comes back.
    EXPECT_EQ(nk::Value("7").asInt(5), 5);
}

}  // namespace
