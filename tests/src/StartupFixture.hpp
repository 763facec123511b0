#pragma once
// A fresh runtime with every module registered, on a wall clock that the
// test sets in local time (the time zone is UTC for every test of start-up).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"

namespace startuptest {

// Seconds since the epoch of a local date and time.
inline double localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

// "YYYY-MM-DD HH:MM:SS" of a wall-clock time, in local time.
inline std::string localText(double seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

class StartupFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    StartupFixture() : StartupFixture(nk::RuntimeOptions::forTests()) {}
    // A runtime of other options, such as a private resource directory.
    explicit StartupFixture(nk::RuntimeOptions options) : runtime(std::move(options)) {}

    nk::Runtime runtime;

    void SetUp() override { registerModules(loader()); }
    nk::ModuleLoader& loader() { return runtime.service<nk::ModuleLoader>(); }
};

}  // namespace startuptest
