/*
 * Stores named start and end times in an NKAsyncData store and posts them at a steady tick while
 * the game object runs. onStart restores the store and starts the tick; onStop ends it, hibernates
 * the store and drops the flag that says the file's records are held. Setting or clearing one
 * clock checks that flag first, so it can be done while stopped too. Times are in seconds, delays
 * and ticks in milliseconds.
 */
#include "nkquarnlibrary/NKRealWorldClocks.hpp"

#include <algorithm>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace {
constexpr const char* kUpdateTimer = "kUpdate";
}

std::shared_ptr<NKRealWorldClocks> NKRealWorldClocks::create(const nk::Value& config) {
    auto instance = std::make_shared<NKRealWorldClocks>(config);
    instance->gameObject_ = NKGameObject::addStartStopFeatures(instance, &NKRealWorldClocks::onStart, &NKRealWorldClocks::onStop,
                                                               instance->config_->get("gameObjectNotifications"));
    return instance;
}

NKRealWorldClocks::NKRealWorldClocks(const nk::Value& config)
    : config_(config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make()) {
    if (!config_->get("filename").isString()) config_->set("filename", "nkrealworldclocks.json");
    if (!config_->get("tickDelay").isNumber()) config_->set("tickDelay", 1000);
    if (!config_->get("gameObjectNotifications").isTable()) config_->set("gameObjectNotifications", nk::Table::make());
    config_->set("shouldNotifyNils", false);
    // The store is given the completed copy, so the defaults above must be set first.
    asyncData_ = NKAsyncData::create(config_);
}

void NKRealWorldClocks::ensureFileData() {
    // Saving a store that lacks the file's records could drop the other clocks from the file.
    if (holdsFileData_) return;
    asyncData_->adoptFileData();
    holdsFileData_ = true;
}

void NKRealWorldClocks::setAbsoluteClock(const nk::Value& key, double startTime, double endTime) {
    ensureFileData();
    asyncData_->writeLocalDataAndSave(key, nk::Table::record({{"startTime", startTime}, {"endTime", endTime}}));
}

void NKRealWorldClocks::setClock(const nk::Value& key, double delayMs) {
    // One reading serves both ends, so the length is the delay itself: 90000 gives 90 seconds.
    double now = nk::rt().wallTime();
    setAbsoluteClock(key, now, now + delayMs / 1000.0);
}

void NKRealWorldClocks::clearClock(const nk::Value& key) {
    ensureFileData();
    asyncData_->writeLocalDataAndSave(key, nk::Value());
}

void NKRealWorldClocks::clearAllClocks() {
    holdsFileData_ = true;  // emptied on purpose
    asyncData_->clearLocalDataAndSave();
}

nk::Value NKRealWorldClocks::getClock(const nk::Value& key) const { return asyncData_->getLocalData(key); }

void NKRealWorldClocks::startUpdateTask(double tickMs) {
    std::weak_ptr<NKRealWorldClocks> weak = std::static_pointer_cast<NKRealWorldClocks>(shared_from_this());
    timers().startTimer(kUpdateTimer, tickMs, [weak](const NKPausableTimer::TimerEvent&) {
        if (auto self = weak.lock()) self->update();
    }, 0);
}

void NKRealWorldClocks::update() { asyncData_->notifyAllCurrentData(); }

NKRealWorldClocks::ClockValues NKRealWorldClocks::getValuesOf(const nk::Value& record) {
    double now = nk::rt().wallTime();
    double start = record["startTime"].asNumber();
    double end = record["endTime"].asNumber();
    // From 100 to 200, a reading at 150 gives 0.5 and one at 250 gives 1.5; the result is not
    // clamped here. Equal ends are split off to avoid dividing by zero.
    double fraction = end != start ? (now - start) / (end - start) : (now >= end ? 1.0 : 0.0);
    return {fraction, now, start, end};
}

double NKRealWorldClocks::clampElapsedFraction(double fraction) { return std::clamp(fraction, 0.0, 1.0); }

void NKRealWorldClocks::onStart() {
    asyncData_->restoreLocalData();
    holdsFileData_ = true;
    startUpdateTask(config_->get("tickDelay").asNumber());
}

void NKRealWorldClocks::onStop() {
    timers().stopAllTimers();
    asyncData_->hibernateData();
    holdsFileData_ = false;
}
