/*
 * Keeps a list of wall-clock alarms in a file and posts their notifications as their times come.
 * Adding an alarm or removing those of a notification follows one path: load the file if needed,
 * alter the schedule, re-arm the single timer, save. When that timer ends, fire posts what the
 * schedule hands out and arms the next. Alarm times are in seconds, timer delays in milliseconds.
 * Build instances with create, because timers() needs the game object attached there.
 */
#include "nkquarnlibrary/NKRealWorldAlarms.hpp"

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"

namespace {
constexpr const char* kAlarmTimer = "kAlarm";
double wallNow() { return nk::rt().wallTime(); }
}  // namespace

std::shared_ptr<NKRealWorldAlarms> NKRealWorldAlarms::create(const nk::Value& config) {
    auto instance = std::make_shared<NKRealWorldAlarms>(config);
    instance->gameObject_ = NKGameObject::addStartStopFeatures(instance, &NKRealWorldAlarms::onStart, &NKRealWorldAlarms::onStop,
                                                               instance->config_->get("gameObjectNotifications"));
    return instance;
}

NKRealWorldAlarms::NKRealWorldAlarms(const nk::Value& config)
    : config_(config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make()) {
    if (!config_->get("filename").isString()) config_->set("filename", "nkrealworldalarms.json");
}

std::string NKRealWorldAlarms::fileName() const { return config_->get("filename").asString(); }

void NKRealWorldAlarms::ensureLoaded() {
    // Without this load, the save after a change would replace the file's alarms with only the new
    // ones.
    if (loaded_) return;
    schedule_.replaceWith(NKTableToFile::read(fileName(), nk::Directory::Documents));
    loaded_ = true;
}

void NKRealWorldAlarms::newAbsoluteAlarm(const nk::Value& notification, double time) {
    ensureLoaded();
    schedule_.add({notification, time});
    updateNextAlarmTimer();
    save();
}

void NKRealWorldAlarms::newAlarm(const nk::Value& notification, double delayMs) {
    // A delay of 1500 at wall time 1000 gives an alarm at 1001.5.
    newAbsoluteAlarm(notification, wallNow() + delayMs / 1000.0);
}

void NKRealWorldAlarms::cleanAlarmsOfUpTo(const nk::Value& notification, std::optional<double> upTo) {
    ensureLoaded();
    schedule_.removeOfUpTo(notification, upTo);
    updateNextAlarmTimer();
    save();
}

void NKRealWorldAlarms::cleanAlarmsOf(const nk::Value& notification) { cleanAlarmsOfUpTo(notification, wallNow()); }

void NKRealWorldAlarms::cancelAllAlarmsOf(const nk::Value& notification) {
    cleanAlarmsOfUpTo(notification, std::nullopt);
}

void NKRealWorldAlarms::cancelAllAlarms() {
    schedule_.clear();
    loaded_ = true;  // emptied on purpose
    // updateNextAlarmTimer does not stop a timer when nothing is left to arm, so it has to be
    // stopped here.
    timers().stopTimer(kAlarmTimer);
    save();
}

void NKRealWorldAlarms::notifyPastAlarmsOf(const nk::Value& notification) {
    // Looks only at the schedule in memory; alarms still in the file are seen once a start, load
    // or change has read them.
    for (const auto& alarm : schedule_.pastAlarmsOf(notification, wallNow())) {
        NKNotification::defaultCenter().notify(alarm.notification, {alarm.time});
    }
}

void NKRealWorldAlarms::save() {
    if (!loaded_) return;  // nothing of this instance's own to write over the file
    NKTableToFile::write(schedule_.toList(), fileName(), nk::Directory::Documents);
}

void NKRealWorldAlarms::load() {
    schedule_.replaceWith(NKTableToFile::read(fileName(), nk::Directory::Documents));
    loaded_ = true;
    updateNextAlarmTimer();
}

void NKRealWorldAlarms::updateNextAlarmTimer(std::optional<double> fromTime) {
    auto arming = schedule_.arm(fromTime ? *fromTime : wallNow());
    if (!arming) return;  // a timer armed earlier stays armed
    // The instance owns the game object that runs this timer, so the callback must not own the
    // instance in turn.
    std::weak_ptr<NKRealWorldAlarms> weak = std::static_pointer_cast<NKRealWorldAlarms>(shared_from_this());
    double alarmTime = arming->alarmTime;
    timers().startTimer(kAlarmTimer, arming->delayMs, [weak, alarmTime](const NKPausableTimer::TimerEvent&) {
        if (auto self = weak.lock()) self->fire(alarmTime);
    });
}

void NKRealWorldAlarms::fire(double alarmTime) {
    auto due = schedule_.fire(alarmTime, wallNow());
    for (const auto& alarm : due) NKNotification::defaultCenter().notify(alarm.notification, {alarm.time});
    if (due.empty()) {
        updateNextAlarmTimer();
    } else {
        // Continues from the last alarm posted, not from the present: if that was 100.0 and the
        // clock now reads 100.3, an alarm at 100.2 still lies after the starting point.
        updateNextAlarmTimer(due.back().time);
    }
}

void NKRealWorldAlarms::onStart() {
    // Cleared before load, because load already arms the timer.
    schedule_.clearSkippedTime();
    load();
}

void NKRealWorldAlarms::onStop() {
    save();
    schedule_.clearSkippedTime();
}
