#pragma once
// The daily reward: a streak record {day, active} in the settings store, paid
// once per local calendar day from DailyRewardConfig's levels. A claim arms
// two wall-clock alarms in a real-world alarm schedule: "start" at the next
// local midnight (the next reward becomes claimable) and "expire" at the one
// after (the streak goes back to day 1). Posts {"kDailyReward", "started" |
// "expired" | "claimed"} on the default notification center.
//
// It is a game object: starting it arms the schedule and handles the alarms
// that fell due in between; a resume of the app restarts it.
#include <memory>

#include "engine/core/SystemEvents.hpp"
#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"
#include "nkquarnlibrary/NKRealWorldAlarms.hpp"

class DailyRewardManager : public nk::Object {
public:
    static constexpr const char* kModulePath = "DailyRewardManager";
    static constexpr const char* kSignal = "kDailyReward";
    static constexpr const char* kAlarmSignal = "kDailyRewardAlarm";

    // `config` is completed in place: `levels` (a list of at least one entry,
    // else one empty entry), `settingsKey` ("kDailyReward"), `filename`
    // ("dailyrewardalarms.json"), `gameObjectNotifications`.
    static std::shared_ptr<DailyRewardManager> create(const nk::Value& config);
    explicit DailyRewardManager(nk::TablePtr config);
    std::string typeName() const override { return "DailyRewardManager"; }

    // The stored streak record (the store's own), or nil.
    nk::Value getData() const;
    void claim();
    void startDailyReward();
    void expireDailyReward();

    const NKGameObject::GameObjectPtr& gameObject() const { return gameObject_; }
    const std::shared_ptr<NKRealWorldAlarms>& alarms() const { return alarms_; }
    const nk::TablePtr& config() const { return config_; }

    // The streak day of a record {day, active}: its `day` when that is a whole
    // number from 1 (to a billion), else 1 (a damaged or missing record starts over).
    static long long dayOf(const nk::Value& record);

    // Local midnight `days` calendar days after the local date of `time`
    // (epoch seconds), by the calendar, so 23- and 25-hour days count as one day.
    static double localMidnightAfter(double time, int days);

private:
    void onStart();
    void onStop();
    nk::TablePtr record() const;
    void writeRecord(const nk::TablePtr& record);
    void post(const char* phase);
    void listenToAlarms();
    void stopListeningToAlarms();
    void pay(double day);

    nk::TablePtr config_;
    std::shared_ptr<NKRealWorldAlarms> alarms_;
    NKGameObject::GameObjectPtr gameObject_;
    nk::TablePtr alarmListener_;
    nk::SystemEvents::Id systemEvents_ = 0;
};

namespace DailyRewardModule {
// The module's value: {new(config)}.
nk::Value moduleValue();
}  // namespace DailyRewardModule
