// --wall-clock: a local date and time, read in the time zone of TZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/app/CommandLine.hpp"

namespace {

// Puts TZ back after each test, because the variable belongs to the whole process and later tests
// would otherwise run in the wrong zone.
class WallClockOption : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        saved_ = tz ? tz : "";
        // An unset TZ and an empty one are different settings, so the text alone is not enough to
        // restore it.
        had_ = tz != nullptr;
    }
    void TearDown() override {
        if (had_) setenv("TZ", saved_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    static void zone(const char* tz) {
        setenv("TZ", tz, 1);
        // Makes the C library read TZ again after the change.
        tzset();
    }
    std::string saved_;
    bool had_ = false;
};

}  // namespace

TEST_F(WallClockOption, TheTimeIsLocalToTheTimeZone) {
    zone("UTC");
    auto utc = nk::CommandLine::parseLocalTime("2026-03-10T14:23:37");
    ASSERT_TRUE(utc);
    // 20522 days of 86400 seconds since 1970, plus 51817 seconds for 14:23:37.
    EXPECT_DOUBLE_EQ(*utc, 1773152617);
    zone("UTC-2");  // POSIX sign: two hours east of UTC
    auto east = nk::CommandLine::parseLocalTime("2026-03-10T14:23:37");
    ASSERT_TRUE(east);
    // The same clock reading comes two hours earlier in the eastern zone.
    EXPECT_DOUBLE_EQ(*utc - *east, 7200);
}

TEST_F(WallClockOption, MalformedOrImpossibleTimesAreRefused) {
    zone("UTC");
    // The C library's mktime would quietly turn 30 February into 2 March, so dates that do not
    // exist must be caught explicitly.
    for (const char* bad : {"2026-03-10 14:23:37", "2026-03-10T14:23", "2026-3-10T14:23:37", "2026-02-30T10:00:00",
                            "2026-04-31T10:00:00", "2026-03-10T24:00:00", "2026-03-10T14:23:37Z", "yesterday", ""}) {
        EXPECT_FALSE(nk::CommandLine::parseLocalTime(bad)) << bad;
    }
    std::string error;
    EXPECT_FALSE(nk::CommandLine::parse({"--wall-clock", "2026-02-30T10:00:00"}, error));
    EXPECT_NE(error.find("--wall-clock"), std::string::npos);
    // 2028 is a leap year, so the same day of the year that 2026 lacks is accepted here.
    auto ok = nk::CommandLine::parse({"--wall-clock", "2028-02-29T23:59:59"}, error);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->wallClockStart);
}
