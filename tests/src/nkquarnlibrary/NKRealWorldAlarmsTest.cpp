/*
 * Checks alarms that are set against the wall clock, posted as notifications and kept in a JSON
 * file between runs. Adding an alarm arms one timer for the next alarm due, and its firing posts
 * what is due by then through the notification centre, where listen() records it. Alarms already
 * past are posted only when asked for. A test has to start the game object before alarms fire, and
 * restartAt() plays the next run of the app over the same documents.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRealWorldAlarms.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

constexpr double T0 = 1800000000;  // the wall clock when each test starts

// An empty path keeps the test directory that forTests() chose; a restart passes the old directory
// so that the saved file is found again.
nk::RuntimeOptions atT0(std::filesystem::path documents = {}) {
    auto o = nk::RuntimeOptions::forTests();
    o.wallClockStart = T0;
    if (!documents.empty()) o.documentsDir = documents;
    return o;
}

class Alarms : public ::testing::Test {
protected:
    // Held in an optional so that a test can destroy the runtime and build another one in its
    // place.
    std::optional<nk::Runtime> runtime{std::in_place, atT0()};
    // "event@time offset" for every post heard.
    std::vector<std::string> heard;
    // Declared after the runtime, so it is created once the runtime exists and destroyed before
    // it.
    std::shared_ptr<NKRealWorldAlarms> alarms = NKRealWorldAlarms::create();

    void listen(const std::string& event) {
        // The second argument of a post is the time the alarm was set for, not the time of the
        // firing, so an alarm at T0 + 2 is recorded as "first@2".
        NKNotification::defaultCenter().registerListener(event, nk::makeFunction([this, event](const nk::Values& a) {
            heard.push_back(event + "@" + nk::Value(nk::arg(a, 1).asNumber() - T0).toString());
            return nk::Values{};
        }));
    }
    void runSeconds(double s) { runtime->runFor(s * 1000, 100); }
    // A new run of the app on the same documents, `later` seconds after this run's start.
    void restartAt(double later) {
        // The directory has to be read before the runtime goes, and the alarms are released ahead
        // of the runtime they were created under.
        auto docs = runtime->directory(nk::Directory::Documents);
        alarms.reset();
        runtime.reset();
        auto o = atT0(docs);
        o.wallClockStart = T0 + later;
        runtime.emplace(o);
        alarms = NKRealWorldAlarms::create();
    }
    static nk::Value path(std::initializer_list<nk::Value> names) { return nk::Table::list(names); }
};

TEST_F(Alarms, AlarmsOfTheSameTimeAreAllPostedByOneFiringInTheOrderAdded) {
    listen("first");
    listen("second");
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("second", T0 + 5);
    alarms->newAbsoluteAlarm("first", T0 + 5);
    alarms->newAbsoluteAlarm("first", T0 + 2);
    runSeconds(4.9);
    EXPECT_EQ(heard, std::vector<std::string>{"first@2"});
    runSeconds(0.2);
    // Time decides first, so the alarm at 2 is posted first although it was added last. The two at
    // 5 keep the order in which they were added, "second" before "first".
    EXPECT_EQ(heard, (std::vector<std::string>{"first@2", "second@5", "first@5"}));
}

TEST_F(Alarms, PastAlarmsReachTheOwnerOnlyThroughNotifyPastAlarmsOf) {
    listen("kReward");
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kReward", T0 - 60);
    // Ten seconds without a post show that the timer does not pick up an alarm whose time had
    // passed when it was added.
    runSeconds(10);
    EXPECT_TRUE(heard.empty());
    alarms->notifyPastAlarmsOf("kReward");
    alarms->notifyPastAlarmsOf("kOther");
    EXPECT_EQ(heard, std::vector<std::string>{"kReward@-60"});
    alarms->notifyPastAlarmsOf("kReward");
    EXPECT_EQ(heard.size(), 2u) << "fired alarms stay until cleaned";
    alarms->cleanAlarmsOf("kReward");
    alarms->notifyPastAlarmsOf("kReward");
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(Alarms, AfterARestartMissedAlarmsWaitForTheOwnerAndTheTimerForTheNextOne) {
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kMidnight", T0 + 10);
    alarms->newAbsoluteAlarm("kMidnight", T0 + 20);
    alarms->newAbsoluteAlarm("kMidnight", T0 + 100);
    alarms->gameObject()->gameObject_stop();
    restartAt(50);
    listen("kMidnight");
    alarms->gameObject()->gameObject_start();
    // The new run starts at 50, so the alarms at 10 and 20 were missed and the timer waits for
    // 100. After 49 seconds the clock is at 99, and 1.1 more takes it just past the alarm.
    runSeconds(49);
    EXPECT_TRUE(heard.empty());
    runSeconds(1.1);
    EXPECT_EQ(heard, std::vector<std::string>{"kMidnight@100"});
    heard.clear();
    alarms->notifyPastAlarmsOf("kMidnight");
    // The alarm at 100 is posted a second time here, because firing does not take it off the
    // schedule.
    EXPECT_EQ(heard, (std::vector<std::string>{"kMidnight@10", "kMidnight@20", "kMidnight@100"}));
}

TEST_F(Alarms, CleaningKeepsTheBoundaryAndOtherNotificationsAndPathsMatchAfterTheFile) {
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm(path({"kDaily", "reward"}), T0 + 1);
    alarms->newAbsoluteAlarm(path({"kDaily", "reward"}), T0 + 3);
    alarms->newAbsoluteAlarm(path({"kDaily", "bonus"}), T0 + 1);
    alarms->newAbsoluteAlarm(path({"kDaily"}), T0 + 1);
    alarms->gameObject()->gameObject_stop();
    restartAt(0);
    alarms->gameObject()->gameObject_start();
    // The limit itself is not cleaned: the alarm at 1 goes and the one at 3 stays. The paths given
    // here are new tables, while those in the schedule were read from the file, so they have to
    // match by content. The shorter path {"kDaily"} does not count as a match either.
    alarms->cleanAlarmsOfUpTo(path({"kDaily", "reward"}), T0 + 3);
    EXPECT_EQ(fileText("nkrealworldalarms.json"),
              "[{\"notification\":[\"kDaily\",\"bonus\"],\"time\":1800000001},"
              "{\"notification\":[\"kDaily\"],\"time\":1800000001},"
              "{\"notification\":[\"kDaily\",\"reward\"],\"time\":1800000003}]");
    alarms->cancelAllAlarmsOf(path({"kDaily", "reward"}));
    EXPECT_EQ(alarms->schedule().alarms().size(), 2u);
}

TEST_F(Alarms, CancelAllStopsTheTimerWhileCleaningEverythingLeavesItArmedToPostNothing) {
    listen("kA");
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kA", T0 + 5);
    alarms->cleanAlarmsOfUpTo("kA", T0 + 6);
    EXPECT_TRUE(alarms->schedule().alarms().empty());
    // Cleaning empties the schedule but leaves the timer running. It expires at 5 and finds
    // nothing to post.
    EXPECT_TRUE(alarms->timers().timer("kAlarm"));
    runSeconds(6);
    EXPECT_TRUE(heard.empty());

    alarms->newAbsoluteAlarm("kA", T0 + 20);
    alarms->cancelAllAlarms();
    EXPECT_FALSE(alarms->timers().timer("kAlarm"));
    // An empty schedule is written as {} and not as [].
    EXPECT_EQ(fileText("nkrealworldalarms.json"), "{}");
}

TEST_F(Alarms, WallClockSetBackBeforeTheFiringPostsNothingAndWaitsForTheSameAlarm) {
    listen("kA");
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kA", T0 + 10);
    runtime->setWallTime(T0 - 100);
    // The delay of 10 seconds runs on in spite of the changed clock, so the timer fires at about
    // T0 - 90. That is earlier than the alarm, which is therefore held back and remembered as the
    // skipped time. A further 100 seconds bring the clock to T0 + 10.1, and the alarm is posted
    // once.
    runSeconds(10.1);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(alarms->schedule().skippedTime(), T0 + 10);
    runSeconds(100);
    EXPECT_EQ(heard, std::vector<std::string>{"kA@10"});
}

TEST_F(Alarms, PausedTimerWaitsAndThenPostsEveryAlarmDueMeanwhile) {
    listen("kA");
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kA", T0 + 10);
    alarms->newAbsoluteAlarm("kA", T0 + 12);
    alarms->newAbsoluteAlarm("kA", T0 + 40);
    runSeconds(5);
    alarms->gameObject()->gameObject_pause();
    runSeconds(20);  // the wall clock is at 25
    EXPECT_TRUE(heard.empty());
    alarms->gameObject()->gameObject_resume();
    // Five of the ten seconds were used before the pause, so the timer fires five seconds after
    // the resume, at 30 on the wall clock. By then 10 and 12 are both due.
    runSeconds(5.1);  // the rest of the delay
    EXPECT_EQ(heard, (std::vector<std::string>{"kA@10", "kA@12"}));
    // The next delay counts from the last alarm posted (12), not from the firing.
    runSeconds(27.8);
    // The third alarm follows 40 - 12 = 28 seconds after the firing at 30, so at 58 and not at 40:
    // the clock is at 57.9 here and at 58.1 after the next step.
    EXPECT_EQ(heard.size(), 2u);
    runSeconds(0.2);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(Alarms, ArmingAgainWhileTheArmedAlarmIsOverdueFiresItAtOnce) {
    listen("kA");
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kA", T0 + 10);
    runSeconds(5);
    alarms->gameObject()->gameObject_pause();
    runSeconds(10);  // the wall clock is at 15, the alarm owed
    // Adding even a later alarm works out the delay again for the earliest one. That one was due
    // at 10 and the clock is at 15, so it is posted at once, although the game object has not been
    // resumed.
    alarms->newAbsoluteAlarm("kA", T0 + 30);
    runSeconds(0.2);
    EXPECT_EQ(heard, std::vector<std::string>{"kA@10"});
}

TEST_F(Alarms, ChangesBeforeTheStartKeepTheSavedSchedule) {
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kSaved", T0 + 100);
    alarms->gameObject()->gameObject_stop();
    restartAt(0);
    // newAlarm() takes a delay in milliseconds, whereas newAbsoluteAlarm() takes wall-clock
    // seconds. This one is due about 5 seconds on, ahead of kSaved at 100, and saving before the
    // start must merge it with the file instead of replacing the file.
    alarms->newAlarm("kNew", 5000);
    alarms->save();
    restartAt(0);
    alarms->gameObject()->gameObject_start();
    ASSERT_EQ(alarms->schedule().alarms().size(), 2u);
    EXPECT_EQ(alarms->schedule().alarms()[0].notification.asString(), "kNew");
    EXPECT_EQ(alarms->schedule().alarms()[1].notification.asString(), "kSaved");

    restartAt(0);
    alarms->save();
    alarms->gameObject()->gameObject_stop();
    restartAt(0);
    alarms->gameObject()->gameObject_start();
    EXPECT_EQ(alarms->schedule().alarms().size(), 2u) << "an instance never started writes nothing";
}

TEST_F(Alarms, StoppingSavesAndEndsTheTimer) {
    listen("kA");
    alarms->gameObject()->gameObject_start();
    alarms->newAbsoluteAlarm("kA", T0 + 5);
    alarms->gameObject()->gameObject_stop();
    EXPECT_FALSE(alarms->schedule().skippedTime());
    // The run goes past the alarm at 5, so a timer that outlived the stop would be heard.
    runSeconds(10);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(alarms->config()->get("filename").asString(), "nkrealworldalarms.json");
}

}  // namespace
