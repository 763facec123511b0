// The reminders that start-up arranges: rescheduled on suspend and exit, on
// the run's wall clock in local time.
#include <string>
#include <vector>

#include "Main.hpp"
#include "StartupFixture.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/native/LocalNotifications.hpp"
#include "nkquarnlibrary/NKLocalNotifications.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

using startuptest::localText;
using startuptest::localTime;
using startuptest::StartupFixture;

namespace {

// The three texts serve as keys: reminders are found by comparing the whole alert, so a changed
// wording in the game has to be changed here too.
const std::string kBasic = "Come and play Plumes of Dorvane!";
const std::string kMorning = "You're due a visit to our HQ today. Don't miss your reward!";
const std::string kNight = "Attention, soldier! You still haven't claimed your daily reward!";

// Starts the game at a chosen local time, sends it system events and reads back what is pending.
// The clock has to be set before start-up, so tests call `startAt` first.
class Reminders : public StartupFixture {
protected:
    void startAt(double wallTime) {
        runtime.setWallTime(wallTime);
        Main::run();
    }
    void send(nk::SystemEventType type) { runtime.service<nk::SystemEvents>().dispatch({type, {}}); }
    // A reference to the scheduler's live list, so it shows the state after the latest event.
    const std::vector<nk::LocalNotification>& pending() { return runtime.service<nk::LocalNotifications>().pending(); }
    // The local fire time of the pending reminder with this alert ("" when none).
    std::string fireTimeOf(const std::string& alert) {
        // With several matches the last one wins. Duplicates therefore go unnoticed here, which is
        // why tests check the size of the list as well.
        std::string found;
        for (const auto& n : pending())
            if (n.alert == alert) found = localText(n.fireTime);
        return found;
    }
};

}  // namespace

TEST_F(Reminders, NothingIsScheduledAtStartup) {
    startAt(localTime(2026, 3, 10, 14, 23, 37));
    // Gives work that start-up has put off a moment to run before the list is judged empty.
    runtime.runFor(100);
    EXPECT_TRUE(pending().empty());
}

TEST_F(Reminders, SuspendSchedulesTheBasicReminderAndTomorrowsMorningAndEveningAtTheCurrentSecond) {
    startAt(localTime(2026, 3, 10, 14, 23, 37));
    send(nk::SystemEventType::ApplicationSuspend);
    ASSERT_EQ(pending().size(), 3u);
    // The date moves on by one day, the hour is fixed and the minute is zero, but the second is
    // carried over from now: 14:23:37 gives 07:00:37.
    EXPECT_EQ(fireTimeOf(kMorning), "2026-03-11 07:00:37");
    EXPECT_EQ(fireTimeOf(kNight), "2026-03-11 22:00:37");
    // 518400 seconds are six days, so the 10th becomes the 16th at the same time of day.
    EXPECT_EQ(fireTimeOf(kBasic), "2026-03-16 14:23:37");  // 518400 s later, inside 07:00-20:00
    for (const auto& n : pending()) {
        EXPECT_EQ(n.badge, 0);
        EXPECT_EQ(n.sound, "default");
    }
}

TEST_F(Reminders, TomorrowRollsOverTheEndOfAMonthAndOfAYear) {
    struct Case {
        double at;
        const char* morning;
        const char* night;
    };
    // Covers a 31-day month, a 30-day month, the leap day of 2028 and the end of a year. Seconds
    // differ from row to row, so a reminder left over from the previous case could not pass for a
    // new one.
    const Case cases[] = {
        {localTime(2026, 1, 31, 9, 15, 5), "2026-02-01 07:00:05", "2026-02-01 22:00:05"},
        {localTime(2026, 4, 30, 23, 59, 59), "2026-05-01 07:00:59", "2026-05-01 22:00:59"},
        {localTime(2028, 2, 29, 12, 0, 0), "2028-03-01 07:00:00", "2028-03-01 22:00:00"},
        {localTime(2026, 12, 31, 18, 30, 12), "2027-01-01 07:00:12", "2027-01-01 22:00:12"},
    };
    startAt(cases[0].at);
    // The game starts once and is suspended again for each case. The last case sets the clock back
    // from 2028 to 2026, so rescheduling must not depend on time moving forward.
    for (const auto& c : cases) {
        runtime.setWallTime(c.at);
        send(nk::SystemEventType::ApplicationSuspend);
        EXPECT_EQ(fireTimeOf(kMorning), c.morning) << localText(c.at);
        EXPECT_EQ(fireTimeOf(kNight), c.night) << localText(c.at);
    }
}

TEST_F(Reminders, EarlyMorningStillGivesSevenOClockOfTheNextDay) {
    startAt(localTime(2026, 3, 10, 6, 30, 0));
    send(nk::SystemEventType::ApplicationSuspend);
    // At 06:30 today's seven o'clock is still ahead, yet the reminder is for tomorrow.
    EXPECT_EQ(fireTimeOf(kMorning), "2026-03-11 07:00:00");
}

TEST_F(Reminders, TheBasicReminderMovesIntoItsWindow) {
    struct Case {
        double at;
        const char* basic;
    };
    // Six days are added first and the window is applied to the result: 22:30:10 on the 10th
    // becomes the 16th, which is too late, and so 07:00:00 on the 17th. A moved reminder loses its
    // minutes and seconds; one inside the window keeps them. The opening hour belongs to the
    // window, the closing hour does not.
    const Case cases[] = {
        {localTime(2026, 3, 10, 22, 30, 10), "2026-03-17 07:00:00"},  // past the window: the next day
        {localTime(2026, 3, 10, 5, 15, 44), "2026-03-16 07:00:00"},   // before it: the same day
        {localTime(2026, 3, 10, 20, 0, 0), "2026-03-17 07:00:00"},    // 20:00 is outside
        {localTime(2026, 3, 10, 19, 59, 59), "2026-03-16 19:59:59"},  // inside: unchanged
        {localTime(2026, 3, 10, 7, 0, 0), "2026-03-16 07:00:00"},
    };
    startAt(cases[0].at);
    for (const auto& c : cases) {
        runtime.setWallTime(c.at);
        send(nk::SystemEventType::ApplicationSuspend);
        EXPECT_EQ(fireTimeOf(kBasic), c.basic) << localText(c.at);
    }
}

TEST_F(Reminders, RegisterIfEnabledReportsTheMoveAndHonoursDontReschedule) {
    startAt(localTime(2026, 3, 10, 22, 30, 0));
    NKLocalNotifications::Notification n;
    n.alert = "windowed";
    // The window runs from 7 to 20 o'clock, and the false allows a reminder outside it to be
    // moved.
    n.timeWindow = NKLocalNotifications::TimeWindow{7, 20, false};
    auto moved = NKLocalNotifications::registerIfEnabled(n, 60);
    EXPECT_TRUE(moved.scheduled);
    ASSERT_EQ(moved.occurrences.size(), 1u);
    EXPECT_TRUE(moved.occurrences[0].rescheduled);
    // The delay is counted from now, not from the time asked for: 22:30 to 07:00 is eight and a
    // half hours, although 60 seconds were requested.
    EXPECT_DOUBLE_EQ(moved.occurrences[0].secondsFromNow, 8.5 * 3600);
    n.timeWindow->dontReschedule = true;
    auto refused = NKLocalNotifications::registerIfEnabled(n, 60);
    EXPECT_FALSE(refused.scheduled);
    // The one left is the moved reminder from the first call; the refusal neither adds to it nor
    // removes it.
    EXPECT_EQ(pending().size(), 1u);
}

TEST_F(Reminders, ASeriesWithOneRefusedOccurrenceSchedulesNoneAndReportsWhich) {
    startAt(localTime(2026, 3, 10, 12, 0, 0));
    NKLocalNotifications::Notification n;
    n.alert = "series";
    // The true forbids moving, so an occurrence outside the window is refused.
    n.timeWindow = NKLocalNotifications::TimeWindow{7, 20, true};
    // 13:00, 17:00, 21:00: the third falls outside the window.
    auto series = NKLocalNotifications::registerIfEnabled(n, 3600, 2, 4 * 3600);
    EXPECT_FALSE(series.scheduled);
    // The arguments ask for a first delay of one hour and two repeats four hours apart, which
    // makes three occurrences, and all three are reported even though the series fails.
    ASSERT_EQ(series.occurrences.size(), 3u);
    std::vector<bool> allowed;
    for (const auto& o : series.occurrences) allowed.push_back(o.scheduled);
    EXPECT_EQ(allowed, (std::vector<bool>{true, true, false}));
    // The flag is also set on the refused occurrence: it says that the time would have had to
    // move, while `scheduled` says whether that was allowed.
    EXPECT_TRUE(series.occurrences[2].rescheduled);
    // It is all or nothing: the two allowed occurrences must not be left behind on their own.
    EXPECT_TRUE(pending().empty());

    // The same series with moving allowed: the first two keep their times and 21:00 goes to seven
    // the next morning.
    n.timeWindow->dontReschedule = false;
    auto moved = NKLocalNotifications::registerIfEnabled(n, 3600, 2, 4 * 3600);
    EXPECT_TRUE(moved.scheduled);
    ASSERT_EQ(pending().size(), 3u);
    EXPECT_EQ(localText(pending()[0].fireTime), "2026-03-10 13:00:00");
    EXPECT_EQ(localText(pending()[1].fireTime), "2026-03-10 17:00:00");
    EXPECT_EQ(localText(pending()[2].fireTime), "2026-03-11 07:00:00");
}

TEST_F(Reminders, TheSwitchWritesOnlyAChangeUnlessForcedAndOffEmptiesThePendingList) {
    startAt(localTime(2026, 3, 10, 14, 23, 37));
    // Fills the list first, so that switching off has something to empty.
    send(nk::SystemEventType::ApplicationSuspend);
    ASSERT_EQ(pending().size(), 3u);
    ASSERT_TRUE(NKLocalNotifications::getEnableLocalNotifications());
    NKLocalNotifications::setEnableLocalNotifications(false);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(NKSettings::read(NKLocalNotifications::kEnabledKey), nk::Value(false));
    EXPECT_FALSE(NKLocalNotifications::getEnableLocalNotifications());
    // Taken out of the store behind the switch's back: only a write puts it back.
    NKSettings::get()->rawSet(NKLocalNotifications::kEnabledKey, nk::Value());
    // The switch still remembers false in memory, so this call is no change and the removed
    // setting stays missing.
    NKLocalNotifications::setEnableLocalNotifications(false);
    EXPECT_TRUE(NKSettings::read(NKLocalNotifications::kEnabledKey).isNil()) << "the same value without force writes nothing";
    // The second argument forces the write even though the value is the same.
    NKLocalNotifications::setEnableLocalNotifications(false, true);
    EXPECT_EQ(NKSettings::read(NKLocalNotifications::kEnabledKey), nk::Value(false));
    NKSettings::get()->rawSet(NKLocalNotifications::kEnabledKey, nk::Value());
    NKLocalNotifications::setEnableLocalNotifications(false, true);
    EXPECT_EQ(NKSettings::read(NKLocalNotifications::kEnabledKey), nk::Value(false)) << "forced: written each time";
    auto off = NKLocalNotifications::registerIfEnabled(NKLocalNotifications::Notification{}, 60);
    // `disabled` tells a caller that the switch is off, as opposed to a time refused by its
    // window.
    EXPECT_TRUE(off.disabled);
    EXPECT_TRUE(pending().empty());
}

TEST_F(Reminders, AUniversalTimeDateIsScheduledAsGivenAndReadBack) {
    startAt(localTime(2026, 3, 10, 14, 23, 37));
    NKLocalNotifications::Notification n;
    n.alert = "utc";
    // One hour on from 14:23:37 gives 15:23:37 as a table of date fields, with the month counted
    // from 1.
    auto date = NKLocalNotifications::formatUTCDate(runtime.wallTime() + 3600);
    EXPECT_EQ(date->get("hour").asNumber(), 15);  // TZ is UTC in these tests
    EXPECT_EQ(date->get("month").asNumber(), 3);
    NKLocalNotifications::registerUTC(n, date);
    // The seconds survive the trip through the table, and no time window is set that could move
    // the date.
    EXPECT_EQ(fireTimeOf("utc"), "2026-03-10 15:23:37");
    // Without an argument the current wall clock is used, whose minute is still 23.
    EXPECT_EQ(NKLocalNotifications::getUTCDate()->get("min").asNumber(), 23);
}

TEST_F(Reminders, SuspendThenExitLeavesEachReminderPendingOnce) {
    startAt(localTime(2026, 3, 10, 14, 23, 37));
    send(nk::SystemEventType::ApplicationSuspend);
    // Two seconds of running also advance the wall clock, from second 37 to 39, which makes the
    // two scheduling passes distinguishable.
    runtime.runFor(2000);
    send(nk::SystemEventType::ApplicationResume);
    send(nk::SystemEventType::ApplicationExit);
    // The exit's pass, two seconds later, replaced the suspend's.
    ASSERT_EQ(pending().size(), 3u);
    // Had the first pass been kept, there would be six reminders, some of them at second 37.
    EXPECT_EQ(fireTimeOf(kMorning), "2026-03-11 07:00:39");
    EXPECT_EQ(fireTimeOf(kNight), "2026-03-11 22:00:39");
}

TEST_F(Reminders, SwitchedOffRemindersAreCancelledAndNoneScheduled) {
    startAt(localTime(2026, 3, 10, 14, 23, 37));
    send(nk::SystemEventType::ApplicationSuspend);
    ASSERT_EQ(pending().size(), 3u);

    // The switch is read when the module loads: the next launch sees it off.
    NKSettings::write(NKLocalNotifications::kEnabledKey, false);
    nk::RuntimeOptions again = nk::RuntimeOptions::forTests();
    // Sharing the documents folder is what makes this a second launch of the same installation:
    // the saved switch and the pending reminders both come from there.
    again.documentsDir = runtime.directory(nk::Directory::Documents);
    nk::Runtime next{again};
    // The new runtime has its own loader, which starts empty and needs the modules before
    // `Main::run`.
    registerModules(next.service<nk::ModuleLoader>());
    next.setWallTime(localTime(2026, 3, 10, 18, 0, 0));
    Main::run();
    // The fixture's `pending()` and `send()` still refer to the first runtime, so the second one's
    // services are asked directly.
    auto& scheduler = next.service<nk::LocalNotifications>();
    EXPECT_EQ(scheduler.pending().size(), 3u);  // kept across launches
    next.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    // Suspending cancels the old reminders first and only then finds the switch off, so nothing
    // takes their place.
    EXPECT_TRUE(scheduler.pending().empty());
    auto off = NKLocalNotifications::registerIfEnabled(NKLocalNotifications::Notification{}, 60);
    EXPECT_TRUE(off.disabled);
    EXPECT_FALSE(off.scheduled);
}

TEST_F(Reminders, SuspendClearsTheBadge) {
    startAt(localTime(2026, 3, 10, 14, 23, 37));
    // A badge other than zero is needed beforehand, or the check would pass without anything being
    // cleared.
    runtime.service<nk::LocalNotifications>().setBadge(3);
    send(nk::SystemEventType::ApplicationSuspend);
    EXPECT_EQ(runtime.service<nk::LocalNotifications>().badge(), 0);
}
