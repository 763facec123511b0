#pragma once
// A schedule of alarms at wall-clock times that survives restarts. Each
// alarm's notification is posted on the default notification center, with
// the alarm's time, when that time comes while the app runs. Alarms that fell
// due while the app was not running are handed out only by notifyPastAlarmsOf.
// An instance is a game object: starting it loads the schedule and arms the
// timer "kAlarm"; stopping it saves the schedule and ends the timer.
#include <memory>
#include <optional>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKAlarmSchedule.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

class NKRealWorldAlarms : public nk::Object {
public:
    // `config`: `filename` ("nkrealworldalarms.json"), `gameObjectNotifications`;
    // deep-copied.
    static std::shared_ptr<NKRealWorldAlarms> create(const nk::Value& config = {});
    std::string typeName() const override { return "NKRealWorldAlarms"; }

    void newAbsoluteAlarm(const nk::Value& notification, double time);
    void newAlarm(const nk::Value& notification, double delayMs);
    // Removes the alarms of `notification` strictly before `upTo` (all without a bound).
    void cleanAlarmsOfUpTo(const nk::Value& notification, std::optional<double> upTo);
    void cleanAlarmsOf(const nk::Value& notification);
    void cancelAllAlarmsOf(const nk::Value& notification);
    void cancelAllAlarms();
    // Posts, in schedule order, every alarm of `notification` at or before now.
    void notifyPastAlarmsOf(const nk::Value& notification);
    void save();
    void load();

    const NKAlarmSchedule& schedule() const { return schedule_; }
    const nk::TablePtr& config() const { return config_; }

    // The game-object features: lifecycle, timers, broadcasts.
    const NKGameObject::GameObjectPtr& gameObject() const { return gameObject_; }
    NKTimer::TimerControls& timers() { return *gameObject_; }

    explicit NKRealWorldAlarms(const nk::Value& config);

private:
    void onStart();
    void onStop();
    void updateNextAlarmTimer(std::optional<double> fromTime = std::nullopt);
    void fire(double alarmTime);
    // Before a change: a schedule never loaded is the file's, not an empty one.
    void ensureLoaded();
    std::string fileName() const;

    nk::TablePtr config_;
    NKAlarmSchedule schedule_;
    bool loaded_ = false;
    NKGameObject::GameObjectPtr gameObject_;
};
