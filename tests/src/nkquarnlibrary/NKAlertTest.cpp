/*
 * Exercises the alert module end to end: limits per run and in all, switching off, timed alerts
 * and failing statements. The fixture keeps one documents directory while runtimes come and go on
 * it, so a new run stands for restarting the app and sees what the alerts table kept. Tests
 * register an alert, ask for it to be displayed, then press a button on the native front alert to
 * close it. The wall clock is set by hand, so due times are checked to the second.
 */
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ModuleLoader.hpp"
#include "engine/db/Sqlite.hpp"
#include "engine/native/Alert.hpp"
#include "nkquarnlibrary/NKAlert.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "tests/src/nkquarnlibrary/StyleFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

constexpr double kStart = 1.8e9;  // seconds since the epoch

// Runs of the app on one documents directory: each run a fresh runtime whose
// `db` NKSettingsDB opens on "data.db" before NKAlert is required.
class AlertTest : public ::testing::Test {
  protected:
    nk::RuntimeOptions options = nk::RuntimeOptions::forTests();
    std::unique_ptr<nk::Runtime> runtime;
    Value module;

    void SetUp() override { newRun(kStart); }
    // The runtime goes first, because its database is a file in the directory removed next.
    void TearDown() override {
        runtime.reset();
        std::filesystem::remove_all(options.documentsDir);
    }
    // Drops the module value before the runtime it came from, and the old runtime before the next
    // one opens the same directory. A failed ASSERT leaves just this function, so a test that
    // calls it midway goes on.
    void newRun(double wallTime) {
        module = {};
        runtime.reset();
        runtime = std::make_unique<nk::Runtime>(options);
        prepareStyleRuntime(*runtime);
        runtime->setWallTime(wallTime);
        NKRequire::require("nkquarnlibrary.NKSettingsDB");
        module = NKRequire::require(NKAlert::kModulePath);
        ASSERT_TRUE(module.isTable()) << "NKAlert did not load";
    }
    nk::NativeAlerts& alerts() { return runtime->service<nk::NativeAlerts>(); }
    std::shared_ptr<nk::sqlite::Database> db() {
        return runtime->global("db").as<nk::sqlite::Database>();
    }
    // Reads the table past NKAlert, so a test sees what was really saved. The column name is
    // joined into the text because SQL cannot bind one. A title without a row gives nullopt, which
    // equals no number and so fails the comparison.
    std::optional<double> stored(const std::string& title, const std::string& column) {
        auto st = db()->prepare("SELECT " + column + " FROM alerts WHERE title = ?");
        st.bind(1, title);
        if (!st.stepRow()) return std::nullopt;
        return st.columnNumber(0);
    }
    // Shows it if the limits allow, and closes what was shown.
    bool show(const std::string& title) {
        bool shown = NKAlert::displayAlert(title);
        EXPECT_EQ(shown, alerts().front() != nullptr);
        // An alert left in front would make the next refused showing fail the check above. Button
        // 2 must exist, so alerts shown through here are registered with two buttons.
        if (auto front = alerts().front()) alerts().press(front, 2);
        return shown;
    }
};

TEST_F(AlertTest, AnAlertShowsOncePerRunByDefaultAndCountsAcrossRuns) {
    NKAlert::addAlert("Rate us", "Do you like it?", {"Never", "Later"});
    EXPECT_EQ(stored("Rate us", "timesDisplayed"), 0);
    ASSERT_TRUE(NKAlert::displayAlert("Rate us"));
    auto front = alerts().front();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->title(), "Rate us");
    EXPECT_EQ(front->message(), "Do you like it?");
    EXPECT_EQ(front->buttons(), (std::vector<std::string>{"Never", "Later"}));
    alerts().press(front, 2);
    EXPECT_FALSE(show("Rate us"));  // one showing per run

    newRun(kStart + 60);
    EXPECT_FALSE(show("Rate us"));  // not registered in this run yet
    NKAlert::addAlert("Rate us", "Do you like it?", {"Never", "Later"});
    EXPECT_EQ(stored("Rate us", "timesDisplayed"), 1);  // registering again keeps the count
    EXPECT_TRUE(show("Rate us"));
    EXPECT_EQ(stored("Rate us", "timesDisplayed"), 2);
    EXPECT_EQ(NKAlert::getLastTimeDisplayed("Rate us"), static_cast<std::int64_t>(kStart + 60));
    // Registered twice in one run, the run's count starts again.
    NKAlert::addAlert("Rate us", "Do you like it?", {"Never", "Later"});
    EXPECT_TRUE(show("Rate us"));
}

TEST_F(AlertTest, ALimitInAllHoldsAcrossRunsUntilReset) {
    // The 3 is the limit in all and the 0 lifts the limit per run: three showings pass within one
    // run, and the next run is still refused.
    auto add = [] { NKAlert::addAlert("Tip", "Tilt to fly", {"OK", "Thanks"}, {}, 3, 0); };
    add();
    EXPECT_TRUE(show("Tip"));
    EXPECT_TRUE(show("Tip"));
    EXPECT_TRUE(show("Tip"));
    EXPECT_FALSE(show("Tip"));
    newRun(kStart + 100);
    add();
    EXPECT_FALSE(show("Tip"));
    NKAlert::resetAlert("Tip");
    EXPECT_TRUE(show("Tip"));
}

TEST_F(AlertTest, NeverFromTheCallbackTurnsTheAlertOffInEveryRun) {
    int calls = 0;
    NKAlert::addAlert("News", "A new level", {"Never", "Later"}, [&](const nk::AlertEvent& e) {
        ++calls;
        // Button indexes start at 1, so this is "Never".
        if (e.index == 1) NKAlert::dontShowAgain("News");
    });
    ASSERT_TRUE(NKAlert::displayAlert("News"));
    // The clock moves between showing and pressing, so the time read back below tells the two
    // apart: it is the time of the press.
    runtime->setWallTime(kStart + 42);
    ASSERT_TRUE(alerts().press("Never"));
    EXPECT_EQ(calls, 1);
    // A count of -1 marks the alert as turned off, and registering it again in the next run leaves
    // that mark alone.
    EXPECT_EQ(stored("News", "timesDisplayed"), -1);
    EXPECT_EQ(NKAlert::getLastTimeDisplayed("News"), static_cast<std::int64_t>(kStart + 42));
    newRun(kStart + 3600);
    NKAlert::addAlert("News", "A new level", {"Never", "Later"});
    EXPECT_FALSE(show("News"));
}

TEST_F(AlertTest, ATimeControlledAlertWaitsItsIntervalAndShowsOncePerInterval) {
    auto add = [] {
        // The last argument is in minutes: 30 gives 30 * 60 = 1800 seconds, counted from
        // registration.
        NKAlert::addTimeControledAlert("Bonus", "Spin the wheel", {"OK", "Later"}, {}, {}, 30);
    };
    add();
    EXPECT_EQ(stored("Bonus", "dontShowBefore"), kStart + 1800);
    runtime->setWallTime(kStart + 1799);
    EXPECT_FALSE(show("Bonus"));
    runtime->setWallTime(kStart + 1800);
    EXPECT_TRUE(show("Bonus"));
    // The next interval runs from the showing: 1800 + 1800 = 3600.
    EXPECT_EQ(stored("Bonus", "dontShowBefore"), kStart + 3600);
    // 4000 is past the due time of 3600, so the refusal comes from the run's own limit.
    runtime->setWallTime(kStart + 4000);
    EXPECT_FALSE(show("Bonus"));  // once a run
    newRun(kStart + 3599);
    // Registering again must keep the stored 3600. Starting over from 3599 would give 5399, and
    // the showing at 3600 would be refused.
    add();
    EXPECT_FALSE(show("Bonus"));
    runtime->setWallTime(kStart + 3600);
    EXPECT_TRUE(show("Bonus"));
}

TEST_F(AlertTest, AnIntervalAcrossASummerTimeChangeLastsItsMinutes) {
    // Copied into a string, since setenv may invalidate the pointer getenv returned.
    std::optional<std::string> oldTz;
    if (const char* tz = std::getenv("TZ")) oldTz = tz;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // 2026-03-29 00:45 UTC: 01:45 in Central Europe, a quarter of an hour before clocks go forward.
    const double beforeChange = 1774745100;
    runtime->setWallTime(beforeChange);
    NKAlert::addTimeControledAlert("Daily", "Come back", {"OK", "Later"}, {}, {}, 30);
    // Due at 01:15 UTC, which is 03:15 on the local clock. Adding half an hour to local 01:45
    // would give 02:15, a time that day does not have.
    EXPECT_EQ(stored("Daily", "dontShowBefore"), beforeChange + 1800);
    runtime->setWallTime(beforeChange + 1799);
    EXPECT_FALSE(show("Daily"));
    runtime->setWallTime(beforeChange + 1800);
    EXPECT_TRUE(show("Daily"));
    // The zone belongs to the whole process, so later tests would inherit it. The checks above are
    // EXPECTs, which let the test run on to this point after a failure.
    if (oldTz) {
        setenv("TZ", oldTz->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(AlertTest, TitlesAreValuesNeverStatementText) {
    // Holds both kinds of quote, a closing bracket and a comment mark, each of which would change
    // a statement built by joining text.
    const std::string title = "It's \"fine\"'); DROP TABLE alerts; --";
    NKAlert::addAlert(title, "quotes", {"OK", "No"});
    EXPECT_TRUE(show(title));
    EXPECT_EQ(stored(title, "timesDisplayed"), 1);
    EXPECT_FALSE(NKAlert::getLastTimeDisplayed("Never registered"));
    EXPECT_FALSE(NKAlert::displayAlert("Never registered"));
}

TEST_F(AlertTest, AFailingStatementWarnsWithTheDatabasesMessage) {
    ASSERT_TRUE(db()->execute("DROP TABLE alerts"));
    // Cleared so that the count of 1 covers this addAlert alone.
    runtime->console().clear();
    NKAlert::addAlert("Gone", "no table", {"OK", "No"});
    EXPECT_EQ(runtime->console().count("WARNING : NKAlert : addAlert - no such table: alerts"), 1u);
    EXPECT_FALSE(NKAlert::displayAlert("Gone"));
    // A closed connection is reported in the module's own words, unlike the missing table, where
    // the database's message is passed on.
    db()->close();
    NKAlert::dontShowAgain("Gone");
    EXPECT_EQ(
        runtime->console().count(
            "WARNING : NKAlert : dontShowAgain - no open database connection in the global db"),
        1u);
}

TEST_F(AlertTest, TheModuleNeedsAConnectionAndAnIntervalForTimedAlerts) {
    EXPECT_THROW(
        module["addTimeControledAlert"].call({Value("T"), Value("m"), Value(Table::list({"OK"}))}),
        nk::Error);
    // Called again to compare the text. A call that did not throw would pass here, which is why
    // EXPECT_THROW comes first.
    try {
        module["addTimeControledAlert"].call({Value("T"), Value("m"), Value(Table::list({"OK"}))});
    } catch (const nk::Error& e) {
        EXPECT_STREQ(
            e.what(),
            "ERROR : NKAlert : addTimeControledAlert - hourInterval must be a number of minutes");
    }
    // The record form: a listener gets the platform's completion event.
    Value seen;
    module["addAlert"].call({Value("Rec"), Value("m"), Value(Table::list({"Yes", "No"})),
                             Value(nk::makeFunction([&](const nk::Values& a) {
                                 seen = nk::arg(a, 0);
                                 return nk::Values{};
                             }))});
    EXPECT_EQ(module["displayAlert"].call1({Value("Rec")}), Value(true));
    alerts().press("No");
    EXPECT_EQ(seen["action"], Value("clicked"));
    EXPECT_EQ(seen["index"], Value(2));

    // Built by hand instead of through newRun, which would require NKSettingsDB and so open the
    // connection this part needs absent. Loading then gives nil and prints the reason, rather than
    // throwing.
    module = {};
    runtime.reset();
    runtime = std::make_unique<nk::Runtime>(options);
    prepareStyleRuntime(*runtime);
    EXPECT_TRUE(NKRequire::require(NKAlert::kModulePath).isNil());
    EXPECT_GE(runtime->console().count(
                  "ERROR : NKAlert : load - the global db holds no open database connection"),
              1u);
}

}  // namespace
