#pragma once
// Local notifications (reminders) over the platform's scheduler, behind the
// player's switch "kNKLocalNotificationsEnabled" of the settings store
// (absent means on).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKLocalNotifications {

inline constexpr const char* kEnabledKey = "kNKLocalNotificationsEnabled";

// Optional hours of the day in which a notification may fire: a time whose
// hour lies outside [from, to) moves to `from` o'clock sharp, on the next day
// when its hour is past `from`; with `dontReschedule` it is not scheduled.
struct TimeWindow {
    int from = 0, to = 24;
    bool dontReschedule = false;
};

struct Notification {
    std::string alert;
    int badge = 0;
    std::string sound;
    std::optional<TimeWindow> timeWindow;
    // From a record {alert, badge, sound, timeWindow = {from, to, dontReschedule}}.
    static Notification fromRecord(const nk::Value& record);
};

// One occurrence of a registration.
struct Occurrence {
    bool scheduled = false;    // it may be scheduled (its window allows it)
    bool rescheduled = false;  // moved into its time window
    double secondsFromNow = 0;
    std::string id;            // the platform's id once scheduled
};

struct Registration {
    bool scheduled = false;  // every occurrence was scheduled
    bool disabled = false;   // the switch was off
    std::vector<Occurrence> occurrences;
};

// The module's load-time work: the permission request (a notification
// scheduled and cancelled at once) and reading the switch.
void load();
// The switch as stored (absent: on), now cached.
bool initEnableLocalNotifications();
// The cached switch, read first when nothing is cached.
bool getEnableLocalNotifications();
bool enabled();
// Caches and stores the switch (saved at once) when it changes or `force` is
// set; switched off, cancels every scheduled notification.
void setEnableLocalNotifications(bool enabled, bool force = false);

void clearBadge();
void unregisterAll();
// Occurrence i (0..repeatTimes) at secondsFromNow + i * repeatAfterSeconds,
// each through the time window; none is scheduled unless all may be.
Registration registerNotification(const Notification& notification, double secondsFromNow, int repeatTimes = 0,
                                  double repeatAfterSeconds = 0);
// `registerNotification` while the switch is on; otherwise `disabled` and nothing scheduled.
Registration registerIfEnabled(const Notification& notification, double secondsFromNow, int repeatTimes = 0,
                               double repeatAfterSeconds = 0);
// One notification at a date in universal time {year, month, day, hour, min, sec}; no window, no switch.
void registerUTC(const Notification& notification, const nk::Value& utcDate);
// The universal-time date record {year, month, day, hour, min, sec, wday, yday, isdst} of a time.
nk::TablePtr formatUTCDate(double secondsSinceEpoch);
nk::TablePtr getUTCDate();
// The time window applied to a fire time (seconds since the epoch, local
// time): the new seconds from now and whether it moved; nothing when it is
// not to be scheduled at all.
std::optional<double> applyTimeWindow(const TimeWindow& window, double now, double secondsFromNow, bool& moved);

nk::Value moduleValue();

}  // namespace NKLocalNotifications
