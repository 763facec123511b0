/*
 * Keeps alarms in time order and works out which one a timer should wait for. The caller arms with
 * arm(), and when the timer ends passes the armed time to fire(), which returns what is due but
 * leaves it in the list for removeOfUpTo(). Between those two calls skippedTime_ holds the armed
 * time, so arming again does not lose an alarm that has come due.
 */
#include "nkquarnlibrary/NKAlarmSchedule.hpp"

#include <algorithm>

bool NKAlarmSchedule::equalNotifications(const nk::Value& a, const nk::Value& b) {
    if (a == b) return true;
    if (!a.isTable() || !b.isTable()) return false;
    std::size_t n = a.asTable()->length();
    if (n != b.asTable()->length()) return false;
    for (std::size_t i = 1; i <= n; ++i) {
        if (a[double(i)] != b[double(i)]) return false;
    }
    return true;
}

void NKAlarmSchedule::add(Alarm alarm) {
    // The strict comparison puts an alarm after those of equal time, so alarms for the same moment
    // keep the order they were added in.
    auto later = std::find_if(alarms_.begin(), alarms_.end(), [&](const Alarm& a) { return a.time > alarm.time; });
    alarms_.insert(later, std::move(alarm));
}

void NKAlarmSchedule::removeOfUpTo(const nk::Value& notification, std::optional<double> upTo) {
    std::erase_if(alarms_, [&](const Alarm& a) {
        return equalNotifications(a.notification, notification) && (!upTo || a.time < *upTo);
    });
}

std::vector<NKAlarmSchedule::Alarm> NKAlarmSchedule::pastAlarmsOf(const nk::Value& notification, double now) const {
    std::vector<Alarm> past;
    for (const Alarm& a : alarms_) {
        if (a.time <= now && equalNotifications(a.notification, notification)) past.push_back(a);
    }
    return past;
}

std::optional<NKAlarmSchedule::Arming> NKAlarmSchedule::arm(double referenceTime) {
    const Alarm* next = nullptr;
    double base = referenceTime;
    // With alarms at 100 and 160, arm(90) picks 100 with a delay of 10000 ms. If arm(130) follows
    // before fire(), the other branch picks 100 again with a delay of 0, where a plain search past
    // 130 would jump to 160.
    if (!skippedTime_ || referenceTime < *skippedTime_) {
        for (const Alarm& a : alarms_) {
            if (a.time > referenceTime) {
                next = &a;
                break;
            }
        }
    } else {
        // The armed alarm is due but has not fired: nothing from its time on is skipped.
        base = *skippedTime_;
        for (const Alarm& a : alarms_) {
            if (a.time >= *skippedTime_) {
                next = &a;
                break;
            }
        }
    }
    if (!next) return std::nullopt;
    skippedTime_ = next->time;
    return Arming{next->time, std::max(0.0, (next->time - base) * 1000.0)};
}

std::vector<NKAlarmSchedule::Alarm> NKAlarmSchedule::fire(double alarmTime, double now) {
    skippedTime_.reset();
    std::vector<Alarm> due;
    for (const Alarm& a : alarms_) {
        // A late timer catches up: fire(100, 165) returns the alarms at 100 and 160. If the clock
        // was set back before alarmTime, nothing is returned.
        if (a.time >= alarmTime && a.time <= now) due.push_back(a);
    }
    return due;
}

nk::TablePtr NKAlarmSchedule::toList() const {
    auto list = nk::Table::make();
    for (const Alarm& a : alarms_) {
        list->append(nk::Table::record({{"notification", a.notification}, {"time", a.time}}));
    }
    return list;
}

// Entries keep the order of the list, which toList() writes in schedule order. A value that is not
// a table leaves the schedule empty, and skippedTime_ is not touched.
void NKAlarmSchedule::replaceWith(const nk::Value& list) {
    alarms_.clear();
    if (!list.isTable()) return;
    std::size_t n = list.asTable()->length();
    for (std::size_t i = 1; i <= n; ++i) {
        nk::Value entry = list[double(i)];
        if (entry["time"].isNumber()) alarms_.push_back({entry["notification"], entry["time"].asNumber()});
    }
}
