/*
 * Checks named clocks that run between two wall-clock times, are kept in a JSON file, and are
 * posted again on each tick so that listeners can show progress. Setting a clock on a started
 * instance posts its record at once and saves it; the tick then repeats the post until the clock
 * is cleared. Starting loads the file, and stopping drops the records from memory but leaves them
 * in the file. The tests step the runtime and compare what was heard with what the file holds.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRealWorldClocks.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

constexpr double T0 = 1800000000;

class Clocks : public ::testing::Test {
protected:
    // Starting at a fixed wall time lets the tests write expected times as whole offsets from T0.
    nk::Runtime runtime{[] {
        auto o = nk::RuntimeOptions::forTests();
        o.wallClockStart = T0;
        return o;
    }()};
    std::vector<std::string> heard;  // "key:start-end" offsets from T0

    void listen(const std::string& key) {
        NKNotification::defaultCenter().registerListener(key, nk::makeFunction([this](const nk::Values& a) {
            // The post carries the clock's record as its second argument and its key as the third,
            // which gives entries such as "kA:0-10".
            const nk::Value& r = nk::arg(a, 1);
            heard.push_back(nk::arg(a, 2).toString() + ":" + nk::Value(r["startTime"].asNumber() - T0).toString() +
                            "-" + nk::Value(r["endTime"].asNumber() - T0).toString());
            return nk::Values{};
        }));
    }
    void runMs(double ms) { runtime.runFor(ms, 50); }
    static nk::Value fileValue() {
        auto v = nk::json::decode(fileText("nkrealworldclocks.json"));
        // Text that cannot be decoded becomes nil.
        return v ? *v : nk::Value();
    }
};

TEST_F(Clocks, FractionRunsFromZeroToOneAndIsClampedOutside) {
    auto clocks = NKRealWorldClocks::create();
    clocks->gameObject()->gameObject_start();
    clocks->setClock("kBuild", 60000);
    nk::Value record = clocks->getClock("kBuild");
    // setClock() takes a duration in milliseconds but the record holds seconds: 60000 becomes a
    // span of 60.
    EXPECT_EQ(record["endTime"].asNumber() - record["startTime"].asNumber(), 60);
    runMs(30000);
    auto v = NKRealWorldClocks::getValuesOf(record);
    EXPECT_DOUBLE_EQ(v.fraction, 0.5);
    EXPECT_DOUBLE_EQ(v.now, T0 + 30);

    clocks->setAbsoluteClock("kLater", T0 + 100, T0 + 200);
    auto before = NKRealWorldClocks::getValuesOf(clocks->getClock("kLater"));
    // The fraction itself is not limited. At T0 + 30 it is (30 - 100) / 100 = -0.7, and at T0 +
    // 400 it is (400 - 100) / 100 = 3, so code that draws it has to clamp it.
    EXPECT_LT(before.fraction, 0);
    EXPECT_EQ(NKRealWorldClocks::clampElapsedFraction(before.fraction), 0);
    runtime.setWallTime(T0 + 400);
    auto after = NKRealWorldClocks::getValuesOf(clocks->getClock("kLater"));
    EXPECT_GT(after.fraction, 1);
    EXPECT_EQ(NKRealWorldClocks::clampElapsedFraction(after.fraction), 1);
    // A clock of zero length counts as finished, where a plain division would have been 0 / 0.
    EXPECT_EQ(NKRealWorldClocks::getValuesOf(nk::Table::record({{"startTime", T0}, {"endTime", T0}})).fraction, 1);
}

TEST_F(Clocks, EveryClockIsPostedOnEachTickOfTheDefaultSecondUntilCleared) {
    listen("kA");
    listen("kB");
    auto clocks = NKRealWorldClocks::create();
    clocks->gameObject()->gameObject_start();
    clocks->setAbsoluteClock("kA", T0, T0 + 10);
    clocks->setAbsoluteClock("kB", T0, T0 + 20);
    // Each set is posted straight away, before the first tick.
    EXPECT_EQ(heard, (std::vector<std::string>{"kA:0-10", "kB:0-20"}));
    heard.clear();
    runMs(999);
    EXPECT_TRUE(heard.empty());
    runMs(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"kA:0-10", "kB:0-20"}));
    heard.clear();
    clocks->clearClock("kA");
    EXPECT_TRUE(heard.empty()) << "clearing posts nothing";
    runMs(1000);
    EXPECT_EQ(heard, std::vector<std::string>{"kB:0-20"});
    // Clearing also takes the clock out of the file, so a later start would not bring it back.
    EXPECT_TRUE(fileValue()["kA"].isNil());
    clocks->clearAllClocks();
    runMs(1000);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Clocks, StoppingKeepsTheRecordsInTheFileAndStartingAgainPostsEachOnceThenTicks) {
    listen("kA");
    auto clocks = NKRealWorldClocks::create(nk::Table::record({{"tickDelay", 500}}));
    clocks->gameObject()->gameObject_start();
    clocks->setAbsoluteClock("kA", T0, T0 + 10);
    heard.clear();
    clocks->gameObject()->gameObject_stop();
    EXPECT_TRUE(heard.empty()) << "stopping posts nothing";
    // The stopped instance no longer knows the clock, although the file still has it.
    EXPECT_TRUE(clocks->getClock("kA").isNil());
    EXPECT_EQ(fileValue()["kA"]["endTime"].asNumber(), T0 + 10);
    runMs(2000);
    EXPECT_TRUE(heard.empty());
    clocks->gameObject()->gameObject_start();
    // The start reads the record back and posts it at once; the second post comes with the first
    // tick, 500 later.
    EXPECT_EQ(heard, std::vector<std::string>{"kA:0-10"});
    runMs(500);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Clocks, PausedInstanceDoesNotTick) {
    listen("kA");
    auto clocks = NKRealWorldClocks::create();
    clocks->gameObject()->gameObject_start();
    clocks->setAbsoluteClock("kA", T0, T0 + 10);
    runMs(400);
    clocks->gameObject()->gameObject_pause();
    heard.clear();
    runMs(3000);
    EXPECT_TRUE(heard.empty());
    clocks->gameObject()->gameObject_resume();
    // The 400 that ran before the pause still count, so the tick is due after 600 more, and the
    // 3000 paused add nothing.
    runMs(600);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Clocks, ClocksSetBeforeTheStartOrAfterTheStopKeepTheSavedOnes) {
    putFile("nkrealworldclocks.json", "{\"kSaved\": {\"startTime\": 1, \"endTime\": 2}}");
    auto clocks = NKRealWorldClocks::create();
    // The instance has not started, so it has not loaded kSaved. Writing only what it holds would
    // lose that clock.
    clocks->setClock("kNew", 1000);
    EXPECT_EQ(fileValue()["kSaved"]["endTime"].asNumber(), 2);
    clocks->gameObject()->gameObject_start();
    clocks->gameObject()->gameObject_stop();
    // Even after the stop the clear works on the file: kNew goes and kSaved stays.
    clocks->clearClock("kNew");
    EXPECT_EQ(fileValue()["kSaved"]["endTime"].asNumber(), 2);
    EXPECT_TRUE(fileValue()["kNew"].isNil());
}

TEST_F(Clocks, BroadcastNamesPauseResumeAndStopTheInstance) {
    listen("kA");
    // The table maps broadcast names to the game object's own actions, so one notification can
    // control the instance without a reference to it.
    auto clocks = NKRealWorldClocks::create(nk::Table::record(
        {{"gameObjectNotifications",
          nk::Table::record({{"pause", "kPauseGame"}, {"resume", "kResumeGame"}, {"stop", "kStopGame"}})}}));
    clocks->gameObject()->gameObject_start();
    clocks->setAbsoluteClock("kA", T0, T0 + 10);
    heard.clear();
    NKNotification::defaultCenter().notify("kPauseGame");
    runMs(3000);
    EXPECT_TRUE(heard.empty());
    NKNotification::defaultCenter().notify("kResumeGame");
    runMs(1000);
    EXPECT_EQ(heard.size(), 1u);
    NKNotification::defaultCenter().notify("kStopGame");
    EXPECT_TRUE(clocks->gameObject()->isDead());
    // Stopping by broadcast keeps the clock in the file, as a direct stop does.
    EXPECT_EQ(fileValue()["kA"]["endTime"].asNumber(), T0 + 10);
}

TEST_F(Clocks, ConfigurationIsCompletedAndNilsAreNeverPosted) {
    auto clocks = NKRealWorldClocks::create(nk::Table::record({{"tickDelay", "fast"}, {"shouldNotifyNils", true},
                                                               {"notificationsPrefix", "kClock"}}));
    // A delay that is not a number is replaced by the default of 1000, and the missing file name
    // is filled in.
    EXPECT_EQ(clocks->config()->get("tickDelay").asNumber(), 1000);
    EXPECT_EQ(clocks->config()->get("filename").asString(), "nkrealworldclocks.json");
    // The caller asked for true, but the setting is forced to false.
    EXPECT_FALSE(clocks->asyncData().config()->get("shouldNotifyNils").asBool());
    // With a prefix the post goes out under "kClock" instead of the clock's key, and the key is
    // still passed as an argument.
    listen("kClock");
    clocks->gameObject()->gameObject_start();
    clocks->setAbsoluteClock("kA", T0, T0 + 1);
    EXPECT_EQ(heard, std::vector<std::string>{"kA:0-1"});
}

}  // namespace
