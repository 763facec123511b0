// The refilling credit on the real runtime, with the wall clock set by each test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTrialsManager.hpp"
#include "NKConfig/VideoOfferManagerConfig.hpp"
#include "src/StartupFixture.hpp"

namespace {

// Start of the wall clock in seconds, fixed so that expected update times can be written as T0
// plus an offset.
constexpr double T0 = 1800000000;
constexpr const char* kTrials = "kCreditTrials";

class TrialsManager : public startuptest::StartupFixture {
protected:
    TrialsManager() : StartupFixture(atT0()) {}
    // Static because it runs while the base class is being constructed, before this object's own
    // part exists.
    static nk::RuntimeOptions atT0() {
        auto o = nk::RuntimeOptions::forTests();
        o.wallClockStart = T0;
        return o;
    }
    void SetUp() override {
        // The base fixture is set up first, then the modules the tests rely on are loaded.
        StartupFixture::SetUp();
        NKRequire::require("NKConfig");
        NKRequire::require("nkquarnlibrary.NKCredits");
    }
    // A default manager, initialised at T0, with the credit at `credit`.
    NKTrialsManager::ManagerPtr managerWith(double credit, nk::TablePtr params = nk::Table::make()) {
        // init() stores the current time as the last update, and only then is the credit set, so
        // the first interval runs from this moment. The credit's name is read back from the
        // manager, which has filled in its defaults when params is empty.
        auto m = NKTrialsManager::Manager::create(params);
        m->init();
        NKCredits::setCredits(m->params()->get("trialsCredit").asString(), credit);
        return m;
    }
    // Moves only the wall clock and runs no frame, so nothing is granted until the test calls
    // check().
    void secondsLater(double s) { runtime.setWallTime(runtime.wallTime() + s); }
};

// One trial per 10 s: 35 s hold three whole intervals, so 47 + 3 = 50. The last update becomes the
// time of the check, not T0 + 30, and a full 10 s lie ahead again.
TEST_F(TrialsManager, CheckGrantsWholeIntervalsAndDropsTheRest) {
    auto m = managerWith(47);
    secondsLater(35);
    m->check();
    EXPECT_EQ(NKCredits::getCredits(kTrials), 50);
    EXPECT_EQ(m->getLastUpdateTime(), T0 + 35);  // the 5 s beyond the third interval are lost
    EXPECT_EQ(m->timeToUpdate(), 10);
}

// 1000 s are worth 100 trials, but the credit stops at 50 instead of reaching 148.
TEST_F(TrialsManager, ManyElapsedIntervalsStopAtTheMaximum) {
    auto m = managerWith(48);
    secondsLater(1000);
    m->check();
    EXPECT_EQ(NKCredits::getCredits(kTrials), 50);
}

// check() does not take away a surplus, though it does move the last update to now. update()
// applies the bounds, and so cuts 60 down to 50.
TEST_F(TrialsManager, ACreditAboveTheMaximumIsLeftByCheckAndLoweredByUpdate) {
    auto m = managerWith(60);
    secondsLater(100);
    m->check();
    EXPECT_EQ(NKCredits::getCredits(kTrials), 60);
    EXPECT_EQ(m->getLastUpdateTime(), T0 + 100);  // the interval starts anew at the bound
    m->update();
    EXPECT_EQ(NKCredits::getCredits(kTrials), 50);
}

// A negative step takes trials away: 2 - 3 would be -1, and the lower bound makes it 0.
TEST_F(TrialsManager, ADrainStopsAtTheMinimum) {
    auto m = managerWith(2, nk::Table::record({{"trialsForUpdate", -1}}));
    m->update(3);
    EXPECT_EQ(NKCredits::getCredits(kTrials), 0);
}

TEST_F(TrialsManager, TheVideoOfferQuotaIsToppedUpOnceADay) {
    auto m = managerWith(3, VideoOfferManagerConfig::build().asTable());
    secondsLater(2 * 3600);
    m->check();  // full: the day starts now
    secondsLater(2 * 3600);
    // Spending does not restart the interval; it still runs from the check two hours earlier.
    m->addCurrentTrials(-1);
    // Brings the time since that check to 86399 s, one second short of a day, so the quota must
    // still be 2.
    secondsLater(86400 - 2 * 3600 - 1);
    m->check();
    EXPECT_EQ(NKCredits::getCredits("kCreditVideoOffer"), 2);
    secondsLater(1);
    m->check();
    EXPECT_EQ(NKCredits::getCredits("kCreditVideoOffer"), 3);
}

// The wait is the gap divided by the step, times the 10 s interval: 3 / 1 * 10 = 30, and with step
// 2 it is 1.5 * 10 = 15, without rounding up. A target against the direction of the step, or a
// step of 0, is never reached, and a credit already over the maximum waits 0.
TEST_F(TrialsManager, TimeToTrialsCountsWholeIntervalsOrNever) {
    struct Case {
        double step, credit, target, seconds;
    };
    const double never = INFINITY;
    for (const Case& c : {Case{1, 47, 50, 30}, Case{1, 47, 40, never}, Case{1, 47, 47, 0}, Case{1, 55, 60, 0},
                          Case{-1, 5, 2, 30}, Case{-1, 5, 8, never}, Case{0, 5, 8, never}, Case{2, 47, 50, 15}}) {
        auto m = managerWith(c.credit, nk::Table::record({{"trialsForUpdate", c.step}}));
        EXPECT_EQ(m->timeToTrials(c.target), c.seconds) << "step " << c.step << " from " << c.credit << " to " << c.target;
    }
}

// With false the call only reports the negative time, and check() grants nothing while the last
// update lies in the future. With true the last update is moved to the present clock.
TEST_F(TrialsManager, AClockSetBackGrantsNothingUntilFixed) {
    auto m = managerWith(40);
    secondsLater(-3600);
    auto unfixed = m->checkForNegativeTime(false);
    EXPECT_TRUE(unfixed.negative);
    EXPECT_EQ(unfixed.magnitude, 3600);
    EXPECT_EQ(unfixed.elapsed, -3600);
    EXPECT_EQ(m->getLastUpdateTime(), T0);
    m->check();
    EXPECT_EQ(NKCredits::getCredits(kTrials), 40);
    m->checkForNegativeTime(true);
    EXPECT_EQ(m->getLastUpdateTime(), T0 - 3600);
}

TEST_F(TrialsManager, SettersRefuseWhatIsNotANumber) {
    auto m = managerWith(0);
    try {
        m->setUpdateTime("soon");
        // FAIL() returns from the test rather than throwing, so the catch below cannot swallow it.
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKTrialsManager : setUpdateTime - expected type number on argument #2 got string instead");
    }
    try {
        m->setTrialsForUpdate(nk::Value());
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : NKTrialsManager : setTrialsForUpdate - expected type number on argument #2 got nil instead");
    }
    m->setUpdateTime(5);
    EXPECT_EQ(m->getUpdateTime(), 5);
}

// Both managers use the default credit and thus the same stored record. If the second init() reset
// the time, it would read T0 + 50 and the waiting time gathered so far would be lost.
TEST_F(TrialsManager, InitKeepsAnExistingRecordAndSavesANewOne) {
    auto m = managerWith(0);
    secondsLater(50);
    NKTrialsManager::Manager::create()->init();
    EXPECT_EQ(m->getLastUpdateTime(), T0);
}

}  // namespace
