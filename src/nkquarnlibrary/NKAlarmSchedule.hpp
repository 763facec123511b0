#pragma once
// The rules of a wall-clock alarm schedule, apart from timers and posting:
// the ordered list of alarms, the owed-from time of the armed alarm, the
// choice of the next alarm to arm and the alarms a firing hands out.
#include <optional>
#include <vector>

#include "engine/core/Value.hpp"

class NKAlarmSchedule {
public:
    struct Alarm {
        nk::Value notification;  // a signal name or a signal path (a list of names)
        double time = 0;         // wall-clock seconds since the epoch
    };
    struct Arming {
        double alarmTime;  // the alarm the timer waits for
        double delayMs;    // from the moment of arming
    };

    // Same value, or lists of the same length equal element by element.
    static bool equalNotifications(const nk::Value& a, const nk::Value& b);

    const std::vector<Alarm>& alarms() const { return alarms_; }
    // From arming until firing: alarms from this time on are still owed.
    const std::optional<double>& skippedTime() const { return skippedTime_; }
    void clearSkippedTime() { skippedTime_.reset(); }

    // Goes before the first alarm strictly later than it.
    void add(Alarm alarm);
    // Removes the alarms of `notification` strictly before `upTo` (all of them without a bound).
    void removeOfUpTo(const nk::Value& notification, std::optional<double> upTo);
    void clear() { alarms_.clear(); }
    // The alarms of `notification` at or before `now`, in schedule order.
    std::vector<Alarm> pastAlarmsOf(const nk::Value& notification, double now) const;

    // The next alarm to arm for, reckoned from `referenceTime`; marks it owed.
    std::optional<Arming> arm(double referenceTime);
    // Firing for the alarm at `alarmTime`: clears the owed-from time and gives
    // every alarm from that time up to `now`, both included.
    std::vector<Alarm> fire(double alarmTime, double now);

    // The file form: a list of {notification, time}. Entries without a
    // numeric time are dropped when read.
    nk::TablePtr toList() const;
    void replaceWith(const nk::Value& list);

private:
    std::vector<Alarm> alarms_;
    std::optional<double> skippedTime_;
};
