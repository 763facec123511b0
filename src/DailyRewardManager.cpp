/*
 * Runs the reward streak as a small state machine whose state is the stored record: claiming pays
 * and makes it inactive, the start routine makes it active again, and expiry replaces it with day
 * 1. Claiming arms one alarm for each of these two routines, and the alarm listener leads back to
 * them when the alarms are notified. The listener is registered between start and stop, and a
 * start first works off past alarms and then looks at the record.
 */
#include "DailyRewardManager.hpp"

#include <cmath>
#include <ctime>

#include "Configs/DailyRewardConfig.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace {

constexpr const char* kStart = "start";
constexpr const char* kExpire = "expire";
constexpr const char* kSystemEventsTimer = "kDailyRewardSystemEvents";
constexpr long long kLongestStreak = 1'000'000'000;

nk::Value alarmPath(const char* kind) { return nk::Table::list({DailyRewardManager::kAlarmSignal, kind}); }

bool isListOfEntries(const nk::Value& v) { return v.isTable() && v.asTable()->length() >= 1; }

}  // namespace

// The calendar fields are shifted instead of adding 86400 seconds per day. For 31 January 15:00
// and days = 1 they say 32 January 00:00, which mktime turns into 1 February 00:00.
double DailyRewardManager::localMidnightAfter(double time, int days) {
    std::time_t t = static_cast<std::time_t>(std::floor(time));
    std::tm tm{};
    localtime_r(&t, &tm);
    tm.tm_mday += days;  // mktime rolls month and year ends over
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // A negative flag lets mktime work out daylight saving for the target date; keeping the flag
    // of the starting date could move the result by an hour across a clock change.
    tm.tm_isdst = -1;
    return static_cast<double>(std::mktime(&tm));
}

std::shared_ptr<DailyRewardManager> DailyRewardManager::create(const nk::Value& config) {
    nk::TablePtr table = config.isTable() ? config.asTable() : nk::Table::make();
    if (!isListOfEntries(table->get("levels"))) table->set("levels", nk::Table::list({nk::Value(nk::Table::make())}));
    if (!table->get("settingsKey").isString()) table->set("settingsKey", "kDailyReward");
    if (!table->get("filename").isString()) table->set("filename", "dailyrewardalarms.json");

    auto manager = std::make_shared<DailyRewardManager>(table);
    // The manager owns the listener table and thereby its handlers, so a strong capture would form
    // a cycle and the manager would never be freed.
    std::weak_ptr<DailyRewardManager> weak = manager;
    auto callback = [weak](void (DailyRewardManager::*routine)()) {
        return nk::makeFunction([weak, routine](const nk::Values&) {
            if (auto self = weak.lock()) ((*self).*routine)();
            return nk::Values{};
        });
    };
    manager->gameObject_ = NKGameObject::addFeaturesTo(
        nk::Value(manager),
        nk::Table::record({{"onStart", callback(&DailyRewardManager::onStart)},
                           {"onStop", callback(&DailyRewardManager::onStop)}}),
        table->get("gameObjectNotifications"));
    manager->alarms_ = NKRealWorldAlarms::create(table);

    auto handler = [weak](void (DailyRewardManager::*routine)(), const char* kind) {
        return nk::makeFunction([weak, routine, kind](const nk::Values& a) {
            auto self = weak.lock();
            if (!self) return nk::Values{};
            // The alarms of this kind up to the notified time are removed before the routine runs.
            // A notification without a numeric time skips the removal but still runs the routine.
            nk::Value time = nk::arg(a, 1);
            if (time.isNumber()) self->alarms_->cleanAlarmsOfUpTo(alarmPath(kind), time.asNumber());
            ((*self).*routine)();
            return nk::Values{};
        });
    };
    manager->alarmListener_ = nk::Table::record(
        {{kAlarmSignal, nk::Table::record({{kStart, handler(&DailyRewardManager::startDailyReward, kStart)},
                                           {kExpire, handler(&DailyRewardManager::expireDailyReward, kExpire)}})}});

    // With no usable record the expiry routine supplies the first one, {day 1, active}, so a new
    // player can claim at once.
    if (manager->getData().isNil()) manager->expireDailyReward();
    return manager;
}

long long DailyRewardManager::dayOf(const nk::Value& record) {
    nk::Value day = record.isTable() ? record.asTable()->get("day") : nk::Value();
    if (!day.isNumber()) return 1;
    return nk::toInteger<long long>(day.asNumber(), nk::Fraction::Refuse, 1, kLongestStreak).value_or(1);
}

DailyRewardManager::DailyRewardManager(nk::TablePtr config) : config_(std::move(config)) {}

nk::Value DailyRewardManager::getData() const {
    nk::Value stored = NKSettings::read(config_->get("settingsKey").asString());
    return stored.isTable() ? stored : nk::Value();
}

nk::TablePtr DailyRewardManager::record() const {
    nk::Value stored = getData();
    return stored.isTable() ? stored.asTable() : nk::Table::make();
}

void DailyRewardManager::writeRecord(const nk::TablePtr& record) {
    NKSettings::write(config_->get("settingsKey").asString(), record);
}

void DailyRewardManager::post(const char* phase) {
    NKNotification::defaultCenter().notify(nk::Table::list({kSignal, phase}));
}

void DailyRewardManager::pay(double day) {
    nk::Value level = DailyRewardConfig::levelFor(config_->get("levels").asTable(), day);
    nk::Value currency = level.isTable() ? level.asTable()->get("currency") : nk::Value();
    nk::Value amount = level.isTable() ? level.asTable()->get("amount") : nk::Value();
    // An unusable level entry only prints a warning: claim goes on afterwards, so the streak still
    // advances and the alarms are still armed.
    if (!currency.isString() || !amount.isNumber() || !std::isfinite(amount.asNumber())) {
        nk::rt().console().print(nk::warningText("DailyRewardManager", "claim",
                                                 "the reward of day " + nk::Value(day).toString() +
                                                     " names no currency and amount; nothing is paid"));
        return;
    }
    NKCredits::addCredits(currency.asString(), amount.asNumber());
}

void DailyRewardManager::claim() {
    nk::TablePtr streak = record();
    // A claim leaves active false, so a second call before the next start or expiry returns here
    // and pays nothing.
    if (!streak->get("active").isBoolean() || !streak->get("active").asBool()) return;
    double day = static_cast<double>(dayOf(nk::Value(streak)));
    pay(day);
    streak->set("day", day + 1);
    streak->set("active", false);
    writeRecord(streak);
    NKAnalytics::sendEventHit("Daily Reward", "Claimed reward of day", day);
    // Alarms left from the previous claim go first; an old expiry, due at the coming midnight,
    // would otherwise reset the streak just continued.
    alarms_->cancelAllAlarmsOf(alarmPath(kStart));
    alarms_->cancelAllAlarmsOf(alarmPath(kExpire));
    post("claimed");
    double now = nk::rt().wallTime();
    // After a claim on Monday at 15:00, start is due on Tuesday at 00:00 and expiry on Wednesday
    // at 00:00, which leaves all of Tuesday for the next claim.
    alarms_->newAbsoluteAlarm(alarmPath(kStart), localMidnightAfter(now, 1));
    alarms_->newAbsoluteAlarm(alarmPath(kExpire), localMidnightAfter(now, 2));
}

void DailyRewardManager::startDailyReward() {
    nk::TablePtr streak = record();
    streak->set("active", true);
    // An existing day is kept, because claim has already advanced it.
    if (streak->get("day").isNil()) streak->set("day", 1);
    writeRecord(streak);
    post("started");
}

void DailyRewardManager::expireDailyReward() {
    writeRecord(nk::Table::record({{"day", 1}, {"active", true}}));
    post("expired");
}

void DailyRewardManager::listenToAlarms() { NKNotification::defaultCenter().registerDefinition(alarmListener_); }

void DailyRewardManager::stopListeningToAlarms() {
    NKNotification::defaultCenter().deregisterDefinition(alarmListener_);
}

void DailyRewardManager::onStart() {
    // Listening has to begin before the past alarms are notified, or their notifications would
    // find no handler.
    listenToAlarms();
    alarms_->gameObject()->gameObject_start();
    alarms_->notifyPastAlarmsOf(alarmPath(kStart));
    // Expiry comes after start, so when both fell due while the manager was stopped the reset to
    // day 1 has the last word.
    alarms_->notifyPastAlarmsOf(alarmPath(kExpire));
    nk::TablePtr streak = record();
    bool active = streak->get("active").isBoolean() && streak->get("active").asBool();
    nk::Value day = streak->get("day");
    // A claim stores day 2 or higher, so an inactive record below 2 or without a number is not
    // waiting for the next day and is made claimable now.
    if (!active && (!day.isNumber() || day.asNumber() < 2)) startDailyReward();

    std::weak_ptr<DailyRewardManager> weak = std::static_pointer_cast<DailyRewardManager>(shared_from_this());
    gameObject_->startTimer(kSystemEventsTimer, 0, [weak](const NKPausableTimer::TimerEvent&) {
        auto self = weak.lock();
        if (!self || self->systemEvents_ != 0) return;
        self->systemEvents_ = nk::rt().service<nk::SystemEvents>().add([weak](const nk::SystemEvent& e) {
            auto manager = weak.lock();
            if (!manager || e.type != nk::SystemEventType::ApplicationResume) return;
            manager->gameObject_->gameObject_stop();
            manager->gameObject_->gameObject_start();
        });
    });
}

void DailyRewardManager::onStop() {
    if (systemEvents_ != 0) {
        nk::rt().service<nk::SystemEvents>().remove(systemEvents_);
        // Clearing the id lets the next start register again; with a non-zero id its timer does
        // nothing.
        systemEvents_ = 0;
    }
    alarms_->gameObject()->gameObject_stop();
    stopListeningToAlarms();
}

namespace DailyRewardModule {

nk::Value moduleValue() {
    return nk::Table::record({{"new", nk::makeFunction1([](const nk::Values& a) {
                                   return nk::Value(DailyRewardManager::create(nk::arg(a, 0)));
                               }, "DailyRewardManager.new")}});
}

}  // namespace DailyRewardModule
