// The first refilling play credit, one manager that is the module, on the
// real runtime with the wall clock set by each test: whole steps, the
// maximum, a full credit's interval, the clock set back, restarts, and the
// settings file written at every write of the record.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/old/NKTrialsManagerV1.hpp"
#include "src/StartupFixture.hpp"
#include "tests/src/nkquarnlibrary/PersistenceTestSupport.hpp"

namespace {

namespace v1 = NKTrialsManagerV1;
using nk::Table;
using nk::Value;

// Wall-clock start for each test, in seconds. Stored times are expected as offsets from it, such
// as T0 + 35.
constexpr double T0 = 1800000000;
constexpr const char* kLives = "kCreditLives";

class TrialsManagerV1 : public startuptest::StartupFixture {
protected:
    TrialsManagerV1() : StartupFixture(atT0()) {}
    // Static because it is called to build the base class's argument, when no member of this
    // fixture exists yet.
    static nk::RuntimeOptions atT0() {
        auto o = nk::RuntimeOptions::forTests();
        o.wallClockStart = T0;
        return o;
    }
    // NKConfig is loaded and the require function installed before the module is asked for. The
    // restart test repeats the same order for its second runtime.
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        NKRequire::install();
        ASSERT_TRUE(NKRequire::require("NKTrialsManager-v1").isTable());
    }
    // The extra pairs are set after trialsCredit, so a test can add fields or replace that one.
    // Fields left out get the module's defaults, among them the 10-second updateTime that the step
    // table counts with.
    static nk::TablePtr params(std::initializer_list<std::pair<Value, Value>> more = {}) {
        auto p = Table::record({{"trialsCredit", kLives}});
        for (const auto& [k, v] : more) p->set(k, v);
        return p;
    }
    // Only moves the clock and runs no frame, so a refill shows up only once the test calls check
    // or update. A negative value sets the clock back.
    void secondsLater(double s) { runtime.setWallTime(runtime.wallTime() + s); }
    static double credit() { return NKCredits::getCredits(kLives); }
    // The record as the settings file holds it now.
    static double savedLastUpdateTime() {
        // Parsing with exceptions off gives a non-object for a missing or broken text. That case
        // and an absent record both read as 0, which cannot pass for a time near T0.
        auto saved = nlohmann::json::parse(persistence_test::fileText(NKSettings::kFileName), nullptr, false);
        return saved.is_object() && saved.contains(v1::kSettingsKey) ? saved[v1::kSettingsKey].value("lastUpdateTime", 0.0)
                                                                     : 0;
    }
};

// From the credit at `start`, `seconds` after init, one call.
struct Step {
    const char* name;
    double start;
    double trialsForUpdate, maxTrials;
    double seconds;
    // Nothing makes no call, for rows that only read the times and the maximum.
    enum Call { Check, Update, Nothing } call;
    Value steps;  // update's argument
    double after;
    // An empty optional means the row does not check that value.
    std::optional<double> timeToUpdate, timeToFull;
    bool maxed;
};

// With 10-second steps, 35 s hold three whole ones: 20 + 3 = 23, and the 5 s left over are
// dropped, so the next step is a full 10 s away. Time to full is the missing credit over the
// credit per step, times 10, without rounding up to whole steps: from 47 at two a step it is 3 / 2
// * 10 = 15. A credit already above the maximum is neither raised nor cut.
const Step kSteps[] = {
    {"FirstCheckAddsNothing", 20, 1, 50, 0, Step::Check, {}, 20, 10, 300, false},
    {"ThirtyFiveSecondsGiveThreeAndTheRestIsDropped", 20, 1, 50, 35, Step::Check, {}, 23, 10, {}, false},
    {"AnHourAtFortyNineFills", 49, 1, 50, 3600, Step::Check, {}, 50, 10, 0, true},
    {"FullAddsNothing", 50, 1, 50, 3600, Step::Check, {}, 50, {}, 0, true},
    {"FortySevenIsThirtySecondsFromFull", 47, 1, 50, 0, Step::Nothing, {}, 47, 10, 30, false},
    {"TwoAStepHalveTheTimeToFull", 47, 2, 50, 0, Step::Nothing, {}, 47, 10, 15, false},
    {"FiveUpdatesFromForty", 40, 1, 50, 0, Step::Update, 5, 45, {}, 50, false},
    {"FiveUpdatesFromFortyEightStopAtTheMaximum", 48, 1, 50, 0, Step::Update, 5, 50, {}, 0, true},
    {"OneUpdateWithoutArgument", 40, 3, 50, 0, Step::Update, {}, 43, {}, {}, false},
    {"AboveTheMaximumStaysByUpdate", 60, 1, 50, 0, Step::Update, 5, 60, {}, 0, true},
    {"AboveTheMaximumStaysByCheck", 60, 1, 50, 100, Step::Check, {}, 60, 10, 0, true},
};

class TrialsStep : public TrialsManagerV1, public ::testing::WithParamInterface<Step> {};

TEST_P(TrialsStep, ChangesTheCreditAsTheRulesSay) {
    const Step& s = GetParam();
    v1::init(params({{"trialsForUpdate", s.trialsForUpdate}, {"maxTrials", s.maxTrials}}));
    // Set after init, so the row's start is what the call below works on.
    NKCredits::setCredits(kLives, s.start);
    secondsLater(s.seconds);
    if (s.call == Step::Check) v1::check();
    // A nil argument counts as one step: at three credits a step, 40 becomes 43.
    if (s.call == Step::Update) v1::update(s.steps);
    EXPECT_EQ(credit(), s.after);
    if (s.timeToUpdate) {
        EXPECT_EQ(v1::timeToUpdate(), *s.timeToUpdate);
    }
    if (s.timeToFull) {
        EXPECT_EQ(v1::timeToFullTrials(), *s.timeToFull);
    }
    EXPECT_EQ(v1::isMaxed(), s.maxed);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrialsStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrialsManagerV1, InitCompletesTheCallersRecordAndTheGlobalNamesTheCredit) {
    auto given = Table::make();
    EXPECT_THROW(v1::init(given), nk::Error);
    try {
        v1::init();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKTrialsManager : init - no trialsCredit given and kCreditTrial is not set");
    }
    // The global stands in for a missing trialsCredit. The same record is used again after the
    // failed init, and the defaults are written into it.
    runtime.setGlobal("kCreditTrial", kLives);
    v1::init(given);
    EXPECT_EQ(given->get("trialsCredit"), Value(kLives));
    EXPECT_EQ(given->get("trialsForUpdate"), Value(1));
    EXPECT_EQ(given->get("maxTrials"), Value(50));
    EXPECT_EQ(given->get("updateTime"), Value(10));
    EXPECT_EQ(v1::moduleValue()["params"], Value(given));
    EXPECT_TRUE(given->get("minTrials").isNil()) << "no minimum";
}

// The first check comes at 5 s, too early for a step, so at 7 s there are still 10 - 7 = 3 s to
// go. At 10 s the step is due and brings 49 back to 50.
TEST_F(TrialsManagerV1, FullCreditRestartsTheIntervalOnlyWhenAStepIsDue) {
    v1::init(params());
    NKCredits::setCredits(kLives, 50);
    secondsLater(5);
    v1::check();
    secondsLater(2);
    NKCredits::removeCredits(kLives, 1);
    EXPECT_EQ(v1::timeToUpdate(), 3) << "the check at 5 s did not restart the interval";
    secondsLater(3);
    v1::check();
    EXPECT_EQ(credit(), 50);

    // A step due while full restarts it: the time spent full does not count.
    secondsLater(25);
    // This is 25 s after the last step, so the interval starts anew here although nothing is
    // added. The check 9 s later therefore finds no step due and 49 stays.
    v1::check();
    NKCredits::removeCredits(kLives, 1);
    secondsLater(9);
    v1::check();
    EXPECT_EQ(credit(), 49);
}

TEST_F(TrialsManagerV1, SecondInitKeepsTheStoredTime) {
    v1::init(params());
    NKCredits::setCredits(kLives, 0);
    secondsLater(30);
    // Had this init restarted the interval, only 30 of the 60 seconds would have passed at the
    // check below.
    v1::init(params({{"updateTime", 60}}));
    secondsLater(30);
    v1::check();
    EXPECT_EQ(credit(), 1) << "60-second steps counted from the first init";
    EXPECT_EQ(v1::timeToUpdate(), 60);
}

TEST_F(TrialsManagerV1, ClockSetBackWaitsUntilAStepHasPassedAgain) {
    v1::init(params());
    NKCredits::setCredits(kLives, 0);
    // The stored time is now 100 s in the future, so the wait is 10 + 100 = 110 s. No credit is
    // taken away, and 109 s later the step is still not due.
    secondsLater(-100);
    v1::check();
    EXPECT_EQ(credit(), 0);
    EXPECT_EQ(v1::timeToUpdate(), 110);
    secondsLater(109);
    v1::check();
    EXPECT_EQ(credit(), 0);
    secondsLater(1);
    v1::check();
    EXPECT_EQ(credit(), 1);
}

TEST_F(TrialsManagerV1, SettingsFileHoldsTheRecordAfterEveryWriteAndARestartCountsOn) {
    v1::init(params());
    NKCredits::setCredits(kLives, 0);
    EXPECT_EQ(savedLastUpdateTime(), T0);
    secondsLater(35);
    v1::check();
    // The time of the check is stored, not that of the last whole step at T0 + 30.
    EXPECT_EQ(savedLastUpdateTime(), T0 + 35);

    auto options = nk::RuntimeOptions::forTests();
    // Sharing the documents directory lets the second runtime find the settings and credits the
    // first one wrote.
    options.documentsDir = runtime.directory(nk::Directory::Documents);
    // The new clock stands 25 s after the stored time, enough for two whole steps: 3 + 2 = 5.
    options.wallClockStart = T0 + 35 + 25;
    nk::Runtime next(options);
    registerModules(next.service<nk::ModuleLoader>());
    NKRequire::require("NKConfig");
    NKRequire::install();
    NKRequire::require("NKTrialsManager-v1");
    v1::init(params());
    v1::check();
    EXPECT_EQ(credit(), 5) << "three before the restart, two across it";
    EXPECT_EQ(savedLastUpdateTime(), T0 + 60);
}

}  // namespace
