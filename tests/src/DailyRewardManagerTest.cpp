// The daily reward on the real runtime, in the time zone Europe/Berlin, with
// the wall clock set by each test.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DailyRewardManager.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "Configs/DailyRewardConfig.hpp"
#include "src/StartupFixture.hpp"

namespace {

using startuptest::localText;
using startuptest::localTime;

constexpr const char* kCoins = "kCreditSoftCurrency";
constexpr const char* kGems = "kCreditHardCurrency";

// One run of the app: a runtime on the shared documents folder, the map's
// manager built with the game's configuration and started.
struct AppRun {
    // Declared first, so the runtime exists before the constructor's body uses it and outlives the
    // manager, members being destroyed in reverse order.
    nk::Runtime runtime;
    std::shared_ptr<DailyRewardManager> manager;
    std::vector<std::string> posted;

    // The signal's definition must be registered before the manager is created, because creation
    // can already post: a first run without a record posts "expired" before start() is called.
    AppRun(const std::filesystem::path& documents, double wallClock) : runtime(options(documents, wallClock)) {
        registerModules(runtime.service<nk::ModuleLoader>());
        NKRequire::require("NKConfig");
        NKRequire::require("nkquarnlibrary.NKCredits");
        NKNotification::defaultCenter().registerDefinition(nk::Table::record(
            {{DailyRewardManager::kSignal,
              nk::Table::record({{"started", record("started")}, {"expired", record("expired")},
                                 {"claimed", record("claimed")}})}}));
        manager = DailyRewardManager::create(DailyRewardConfig::build());
    }

    static nk::RuntimeOptions options(const std::filesystem::path& documents, double wallClock) {
        auto o = nk::RuntimeOptions::forTests();
        o.documentsDir = documents;
        o.wallClockStart = wallClock;
        return o;
    }
    // The function keeps a pointer to this AppRun, so the object must stay where it was built;
    // openAt therefore constructs it in place inside the optional.
    nk::FunctionPtr record(const std::string& phase) {
        return nk::makeFunction([this, phase](const nk::Values&) {
            posted.push_back(phase);
            return nk::Values{};
        });
    }
    void start() {
        manager->gameObject()->gameObject_start();
        runtime.frame(1);  // the start's 0-ms timer
    }
    void runSeconds(double s) { runtime.runFor(s * 1000, 1000); }
    // "day N, claimable|waiting", or "none".
    std::string streak() const {
        nk::Value data = manager->getData();
        if (!data.isTable()) return "none";
        return "day " + data.asTable()->get("day").toString() + ", " +
               (data.asTable()->get("active").truthy() ? "claimable" : "waiting");
    }
    // Coins and gems the claim paid.
    std::pair<double, double> claimPays() {
        // The payment is measured as the difference of the balances around the claim, so a claim
        // that is refused gives 0 and 0, and credits kept from earlier runs do not disturb the
        // result.
        double coins = NKCredits::getCredits(kCoins), gems = NKCredits::getCredits(kGems);
        manager->claim();
        return {NKCredits::getCredits(kCoins) - coins, NKCredits::getCredits(kGems) - gems};
    }
    // "kind at local time" of every alarm in the saved schedule file.
    std::vector<std::string> savedAlarms() const {
        // Reads the file and not the manager, so the tests see what a restart would find. A
        // missing or unreadable list gives an empty vector.
        std::vector<std::string> out;
        nk::Value list = NKTableToFile::read("dailyrewardalarms.json", nk::Directory::Documents);
        if (!list.isTable()) return out;
        // Lists count from 1, and the second entry of an alarm's notification is its kind, "start"
        // or "expire".
        for (std::size_t i = 1; i <= list.asTable()->length(); ++i) {
            nk::Value alarm = list.asTable()->get(double(i));
            out.push_back(alarm["notification"][2.0].toString() + " at " + localText(alarm["time"].asNumber()));
        }
        return out;
    }
};

class DailyReward : public ::testing::Test {
protected:
    // The zone belongs to the whole process, and tzset makes the C library take up the new value.
    // The parameterized daylight-saving suite inherits this set-up and the matching tear-down.
    static void SetUpTestSuite() {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    static void TearDownTestSuite() {
        // Later suites in the same process get UTC, not Berlin time.
        setenv("TZ", "UTC", 1);
        tzset();
    }

    // Made once per test and kept across its calls of openAt, so it is what one run of the app
    // hands to the next.
    std::filesystem::path documents = makeDocuments();
    std::optional<AppRun> app;

    static std::filesystem::path makeDocuments() {
        // The process id and the test's name keep parallel test processes apart. A parameterized
        // test's name contains a slash, so the path can be two folders deep and needs
        // create_directories.
        auto dir = std::filesystem::temp_directory_path() /
                   ("plumes-daily-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        return dir;
    }
    void TearDown() override {
        // The run ends before its folder is deleted, so nothing it does while closing can write
        // into a folder already removed.
        app.reset();
        std::filesystem::remove_all(documents);
    }
    // A new run of the app (a restart) at a local time.
    AppRun& openAt(int y, int mo, int d, int h, int mi, int s = 0) {
        // The old run is destroyed before the new one is built, so two runtimes never exist side
        // by side. A reference returned by an earlier call dangles from here on; tests that reopen
        // use the new one.
        app.reset();
        app.emplace(documents, localTime(y, mo, d, h, mi, s));
        return *app;
    }
};

TEST_F(DailyReward, AFirstMapWithoutRecordFindsDayOneClaimableAndPaysOneHundredCoins) {
    AppRun& run = openAt(2027, 6, 10, 12, 0);
    EXPECT_EQ(run.streak(), "day 1, claimable");
    // Posted by the manager's creation, as start() has not run yet.
    EXPECT_EQ(run.posted, std::vector<std::string>{"expired"});
    run.start();
    EXPECT_EQ(run.claimPays(), std::make_pair(100.0, 0.0));
    EXPECT_EQ(run.streak(), "day 2, waiting");
    EXPECT_EQ(run.savedAlarms(),
              (std::vector<std::string>{"start at 2027-06-11 00:00:00", "expire at 2027-06-12 00:00:00"}));
}

TEST_F(DailyReward, AClaimWhileWaitingChangesAndPostsNothing) {
    AppRun& run = openAt(2027, 6, 10, 12, 0);
    run.start();
    run.manager->claim();
    // Drops the phases of the first claim, so the last check sees what the second claim posts and
    // nothing else.
    run.posted.clear();
    EXPECT_EQ(run.claimPays(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(run.streak(), "day 2, waiting");
    EXPECT_TRUE(run.posted.empty());
}

TEST_F(DailyReward, AClaimAtOneMinuteToMidnightIsClaimableAgainAtMidnight) {
    AppRun& run = openAt(2027, 6, 10, 23, 59);
    run.start();
    run.manager->claim();
    // The clock now stands at about 23:59:59, still on the day of the claim; the two seconds that
    // follow carry it past midnight.
    run.runSeconds(59);
    EXPECT_EQ(run.streak(), "day 2, waiting");
    run.runSeconds(2);
    EXPECT_EQ(run.streak(), "day 2, claimable");
    EXPECT_EQ(run.posted.back(), "started");
}

TEST_F(DailyReward, ADayWithoutClaimResetsTheStreakAtTheMidnightEndingIt) {
    AppRun& run = openAt(2027, 6, 10, 20, 0);
    run.start();
    run.manager->claim();
    // 20:00 plus five hours is 01:00 on 11 June, after the start alarm; another 24 hours lead to
    // 01:00 on 12 June, after the expire alarm.
    run.runSeconds(5 * 3600);  // past the first midnight
    EXPECT_EQ(run.streak(), "day 2, claimable");
    run.runSeconds(24 * 3600);  // past the second
    EXPECT_EQ(run.streak(), "day 1, claimable");
    EXPECT_EQ(run.posted, (std::vector<std::string>{"expired", "claimed", "started", "expired"}));
    // The streak really began again: a second day would have paid 300 coins.
    EXPECT_EQ(run.claimPays(), std::make_pair(100.0, 0.0));
}

TEST_F(DailyReward, ReopenedThreeDaysAfterAClaimBothAlarmsFireAndDayOneIsClaimable) {
    openAt(2027, 6, 10, 12, 0).start();
    app->manager->claim();
    app->manager->gameObject()->gameObject_stop();
    AppRun& later = openAt(2027, 6, 13, 9, 0);
    later.start();
    // The alarms were due at midnight on 11 and 12 June. Both are past by 13 June, and they must
    // fire in that order for the streak to end on day 1.
    EXPECT_EQ(later.posted, (std::vector<std::string>{"started", "expired"}));
    EXPECT_EQ(later.streak(), "day 1, claimable");
}

TEST_F(DailyReward, StartedTwiceOnADayAfterTheStartAlarmStaysClaimableAndPostsStartedEachTime) {
    openAt(2027, 6, 10, 12, 0).start();
    app->manager->claim();
    app->manager->gameObject()->gameObject_stop();
    // At 09:00 on 11 June the start alarm is past and the expire alarm is still fifteen hours
    // ahead, so neither start may reset the streak.
    AppRun& next = openAt(2027, 6, 11, 9, 0);
    next.start();
    next.manager->gameObject()->gameObject_stop();
    next.start();
    EXPECT_EQ(next.posted, (std::vector<std::string>{"started", "started"}));
    EXPECT_EQ(next.streak(), "day 2, claimable");
}

TEST_F(DailyReward, AResumeAfterMidnightWhileStartedMakesTheRewardClaimable) {
    AppRun& run = openAt(2027, 6, 10, 22, 0);
    run.start();
    run.manager->claim();
    // Suspended: the run's clock stands while the wall clock moves on.
    run.runtime.setWallTime(localTime(2027, 6, 11, 7, 30, 0));
    // Moving the wall clock alone changes nothing, which shows that the resume event below is what
    // makes the manager look at the time again.
    EXPECT_EQ(run.streak(), "day 2, waiting");
    run.runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationResume, {}});
    EXPECT_EQ(run.streak(), "day 2, claimable");
}

TEST_F(DailyReward, ADayEntryWithoutCurrencyPaysNothingWarnsOnceAndTheStreakGoesOn) {
    AppRun& run = openAt(2027, 6, 10, 12, 0);
    // Replaces the manager built with the game's configuration. "levels" is a text here, so no
    // day's entry can be found in it.
    run.manager = DailyRewardManager::create(nk::Table::record({{"levels", "not a list"}}));
    run.start();
    // Counted after the start, so the one extra line is the claim's warning.
    auto before = run.runtime.console().lines().size();
    EXPECT_EQ(run.claimPays(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(run.runtime.console().lines().size(), before + 1);
    EXPECT_EQ(run.streak(), "day 2, waiting");
}

// A claim on or before either daylight-saving day of Europe/Berlin in 2027.
struct DstCase {
    const char* name;
    int month, day, hour, minute;
    const char* start;
    const char* expire;
};

// Adds the parameter to the existing fixture, which keeps openAt and the documents folder for
// these rows while the plain tests stay without a parameter.
class DailyRewardDst : public DailyReward, public ::testing::WithParamInterface<DstCase> {};

TEST_P(DailyRewardDst, AlarmsLandOnTheNextTwoLocalMidnights) {
    const DstCase& c = GetParam();
    AppRun& run = openAt(2027, c.month, c.day, c.hour, c.minute);
    run.start();
    run.manager->claim();
    EXPECT_EQ(run.savedAlarms(),
              (std::vector<std::string>{std::string("start at ") + c.start, std::string("expire at ") + c.expire}));
    // An alarm saved with the right time but scheduled with too short a delay would fire within
    // these seconds and make the reward claimable.
    run.runSeconds(10);
    EXPECT_EQ(run.streak(), "day 2, waiting");
}

// In Berlin 31 October 2027 lasts 25 hours and 28 March 23, so adding 24 hours to a midnight goes
// wrong: from 28 March 00:00 it gives 29 March 01:00, and from 31 October 00:00 it gives 23:00 on
// the same day.
INSTANTIATE_TEST_SUITE_P(
    Berlin2027, DailyRewardDst,
    ::testing::Values(
        DstCase{"SoonAfterMidnightOfTheLongDay", 10, 31, 0, 30, "2027-11-01 00:00:00", "2027-11-02 00:00:00"},
        DstCase{"LateBeforeTheLongDay", 10, 30, 23, 30, "2027-10-31 00:00:00", "2027-11-01 00:00:00"},
        DstCase{"LateBeforeTheShortDay", 3, 27, 23, 30, "2027-03-28 00:00:00", "2027-03-29 00:00:00"},
        DstCase{"LateOnTheShortDay", 3, 28, 23, 30, "2027-03-29 00:00:00", "2027-03-30 00:00:00"}),
    [](const ::testing::TestParamInfo<DstCase>& info) { return std::string(info.param.name); });

// A week of daily restarts on one documents folder: each day's claim pays the
// streak's reward, the credits file keeps the sum, the schedule file the alarms.
TEST_F(DailyReward, AWeekOfDailyRestartsPaysTheStreakAndKeepsItsFiles) {
    // Coins and gems by day of the streak; from the fifth day on the reward stays at 5 gems.
    const std::pair<double, double> pays[] = {{100, 0}, {300, 0}, {500, 0}, {1000, 0}, {0, 5}, {0, 5}, {0, 5}};
    double coins = 0;
    for (int d = 0; d < 7; ++d) {
        // The days run from 25 to 31 March, so the week also crosses the short day of 28 March.
        int month = 25 + d > 31 ? 4 : 3, day = 25 + d > 31 ? 25 + d - 31 : 25 + d;
        AppRun& run = openAt(2027, month, day, 18, 0);
        run.start();
        EXPECT_EQ(run.streak(), "day " + std::to_string(d + 1) + ", claimable") << "day " << d + 1;
        EXPECT_EQ(run.claimPays(), pays[d]) << "day " << d + 1;
        run.manager->gameObject()->gameObject_stop();
        nk::Value credits = NKTableToFile::read("NKCreditsFile.json", nk::Directory::Documents);
        // Summed from the expected payments, so the file must carry the balance over every
        // restart: 100, 400, 900, 1900, then unchanged.
        coins += pays[d].first;
        EXPECT_EQ(credits[kCoins].asNumber(), coins) << "day " << d + 1;
        // Alarm dates roll over into April: the claim on 31 March expects the start on 1 April and
        // the expiry on 2 April.
        int nm = day + 1 > 31 ? 4 : month, nd = day + 1 > 31 ? 1 : day + 1;
        int em = day + 2 > 31 ? 4 : month, ed = day + 2 > 31 ? day + 2 - 31 : day + 2;
        char start[64], expire[64];
        std::snprintf(start, sizeof start, "start at 2027-%02d-%02d 00:00:00", nm, nd);
        std::snprintf(expire, sizeof expire, "expire at 2027-%02d-%02d 00:00:00", em, ed);
        EXPECT_EQ(run.savedAlarms(), (std::vector<std::string>{start, expire})) << "day " << d + 1;
    }
    nk::Value credits = NKTableToFile::read("NKCreditsFile.json", nk::Directory::Documents);
    EXPECT_EQ(credits[kGems].asNumber(), 15.0);
    // A missed day: two days later the streak starts over.
    AppRun& late = openAt(2027, 4, 2, 18, 0);
    late.start();
    EXPECT_EQ(late.streak(), "day 1, claimable");
    EXPECT_EQ(late.claimPays(), std::make_pair(100.0, 0.0));
}

}  // namespace
