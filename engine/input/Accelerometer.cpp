/*
 * A timer drives the readings: each tick runs onReading, which moves gravity_ by the held arrow
 * keys, derives the instantaneous values from previous_ and passes the result to send. setGravity
 * and arrowKey only change state, which goes out with the next tick, while setOrientation
 * dispatches at once.
 */
#include "engine/input/Accelerometer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/RuntimeEvents.hpp"

namespace nk {

namespace {

const char* const kOrientations[] = {"portrait", "portraitUpsideDown", "landscapeLeft",
                                     "landscapeRight", "faceUp", "faceDown"};

// One axis of the keys' tilt: a step further in the held direction, at most the limit.
double stepTowards(double value, int direction) {
    if (direction == 0) return value;
    // From level, a held key gives 0.25, then 0.5, and stays there. A gravity of 0.9 set
    // beforehand drops to 0.5 on the first step in either direction.
    return std::clamp(value + direction * Accelerometer::kKeyStep, -Accelerometer::kKeyLimit,
                      Accelerometer::kKeyLimit);
}

}  // namespace

Accelerometer::Accelerometer(Runtime& runtime) : runtime_(runtime) { restart(); }

Accelerometer::~Accelerometer() { runtime_.service<TimerService>().cancel(timer_); }

void Accelerometer::restart() {
    auto& timers = runtime_.service<TimerService>();
    timers.cancel(timer_);
    // The default 10 readings a second give a delay of 100 ms. onReading does not rearm the timer,
    // so the repetition rests on the final 0.
    timer_ = timers.performWithDelay(1000 / frequency_, [this](const TimerEvent&) { onReading(); }, 0);
}

void Accelerometer::setFrequency(double perSecond) {
    if (!std::isfinite(perSecond)) return;
    double f = std::clamp(perSecond, 1.0, kMaxFrequency);
    // An unchanged rate keeps the running timer, as a restart would put off the next reading.
    if (f == frequency_) return;
    frequency_ = f;
    restart();
}

void Accelerometer::setGravity(double x, double y, double z) {
    gravity_.xGravity = x;
    gravity_.yGravity = y;
    gravity_.zGravity = z;
}

void Accelerometer::stepKeys() {
    if (keyX_ != 0) gravity_.xGravity = stepTowards(gravity_.xGravity, keyX_);
    if (keyY_ != 0) gravity_.yGravity = stepTowards(gravity_.yGravity, keyY_);
}

void Accelerometer::onReading() {
    stepKeys();
    AccelerometerReading r = gravity_;
    // With right held from level, xGravity goes 0.25, 0.5, 0.5 and xInstant 0.25, 0.25, 0.
    r.xInstant = r.xGravity - previous_.xGravity;
    r.yInstant = r.yGravity - previous_.yGravity;
    r.zInstant = r.zGravity - previous_.zGravity;
    previous_ = r;
    send(r);
}

void Accelerometer::send(const AccelerometerReading& r) {
    double now = runtime_.now();
    // A negative lastTime_ means nothing was sent yet, so one nominal interval is reported, 0.1 s
    // at the default rate.
    double delta = lastTime_ < 0 ? 1 / frequency_ : (now - lastTime_) / 1000;
    // Advances even without listeners, so a late listener gets the time since the last reading.
    lastTime_ = now;
    auto& events = runtime_.service<RuntimeEvents>();
    if (!events.hasListeners(kEvent)) return;
    events.dispatchEvent(kEvent, Table::record({{"xGravity", r.xGravity},
                                                {"yGravity", r.yGravity},
                                                {"zGravity", r.zGravity},
                                                {"xInstant", r.xInstant},
                                                {"yInstant", r.yInstant},
                                                {"zInstant", r.zInstant},
                                                {"deltaTime", delta}}));
}

bool Accelerometer::isOrientation(const std::string& name) {
    return std::find(std::begin(kOrientations), std::end(kOrientations), name) != std::end(kOrientations);
}

void Accelerometer::setOrientation(const std::string& name) {
    if (!isOrientation(name)) throw Error("unknown orientation '" + name + "'");
    if (name == orientation_) return;
    // Stored before the dispatch, so a handler that asks for orientation() gets the new name.
    orientation_ = name;
    runtime_.service<RuntimeEvents>().dispatchEvent(kOrientationEvent, Table::record({{"type", name}}));
}

bool Accelerometer::arrowKey(const std::string& phase, const std::string& keyName) {
    int* axis = keyName == "left" || keyName == "right" ? &keyX_ : keyName == "up" || keyName == "down" ? &keyY_ : nullptr;
    if (!axis) return false;
    int direction = keyName == "right" || keyName == "up" ? 1 : -1;
    double& value = axis == &keyX_ ? gravity_.xGravity : gravity_.yGravity;
    if (phase == "down") {
        if (*axis != direction) value = 0;  // a turn starts from level
        *axis = direction;
    } else if (phase == "up" && *axis == direction) {
        *axis = 0;
        // Only the key that holds the axis levels it: after left down, right down, left up, the
        // tilt to the right goes on.
        value = 0;
    }
    return true;
}

}  // namespace nk
