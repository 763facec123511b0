#pragma once
// Local notifications (reminders) over the platform's scheduler, behind the
// player's switch "kNKLocalNotificationsEnabled" of the settings store
// (absent means on).
#include <optional>
#include <string>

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

struct Registration {
    bool scheduled = false;
    bool disabled = false;     // the switch was off
    bool rescheduled = false;  // moved into its time window
    double secondsFromNow = 0;
    std::string id;            // the platform's id when scheduled
};

// The module's load-time work: the permission request (a notification
// scheduled and cancelled at once) and reading the switch.
void load();
bool enabled();

void clearBadge();
void unregisterAll();
Registration registerIfEnabled(const Notification& notification, double secondsFromNow);
// The time window applied to a fire time (seconds since the epoch, local
// time): the new seconds from now and whether it moved; nothing when it is
// not to be scheduled at all.
std::optional<double> applyTimeWindow(const TimeWindow& window, double now, double secondsFromNow, bool& moved);

nk::Value moduleValue();

}  // namespace NKLocalNotifications
