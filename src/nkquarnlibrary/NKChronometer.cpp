/*
 * Measures time as the difference between two clock readings, not by counting ticks, so a late
 * tick loses nothing. A repeating timer calls tickEvent, and the span since referenceTime then
 * passes through incrementTime to setTime, which clamps the value and announces it as a runtime
 * event. referenceTime marks how far time has been counted: update moves it after counting, while
 * resume and reset move it to leave a gap out. The paused and stoped flags decide whether pause
 * and resume do anything.
 */
#include "nkquarnlibrary/NKChronometer.hpp"

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKChronometer {

using nk::Value;

namespace {
constexpr const char* kModule = "NKChronometer";
// The clock gives milliseconds, as does tick, but the time fields are in seconds.
double clockSeconds() { return nk::rt().now() / 1000.0; }
}  // namespace

void Chronometer::start() {
    // Ends a timer already running under the same name and clears a pause, so a restart does not
    // tick twice.
    stop();
    stoped = false;
    std::weak_ptr<nk::Object> weak = weak_from_this();
    startTimer(Value(kTimerName), std::fabs(tick),
               [weak](const NKPausableTimer::TimerEvent&) {
                   if (auto c = std::static_pointer_cast<Chronometer>(weak.lock())) c->tickEvent();
               },
               0);
}

void Chronometer::stop() {
    paused = false;
    stoped = true;
    stopTimer(Value(kTimerName));
}

void Chronometer::pause() {
    if (paused || stoped) return;
    paused = true;
    // Counts the part of a tick already run: a pause 0.4 s after the last tick still adds 0.4.
    update();
    pauseTimer(Value(kTimerName));
}

void Chronometer::resume() {
    if (!paused || stoped) return;
    paused = false;
    // Without this, the next update would count the length of the pause as well.
    referenceTime = clockSeconds();
    resumeTimer(Value(kTimerName));
}

void Chronometer::reset() {
    // The counters are cleared before setTime, because its event carries them.
    tickCount = 0;
    elapsedTime = 0;
    referenceTime = clockSeconds();
    setTime(initialTime);
}

void Chronometer::update() {
    double reading = clockSeconds();
    double span = reading - referenceTime;
    if (countdown) {
        decreaseTime(span);
    } else {
        increaseTime(span);
    }
    // Uses the reading taken at the start, so time spent in event listeners falls into the next
    // span.
    referenceTime = reading;
}

void Chronometer::tickEvent() {
    ++tickCount;
    update();
}

void Chronometer::setTime(double value) {
    // Compares the value before clamping. Counting down from 0.3 by 1 gives -0.7, so the phase is
    // "timeUp" and time becomes 0. The timer is not stopped here, so later ticks announce it
    // again.
    bool up = countdown ? value <= minTime : value >= maxTime;
    time = std::fmin(std::fmax(value, minTime), maxTime);
    announce(up ? "timeUp" : "timeChanged");
}

void Chronometer::incrementTime(double value) {
    // Adds the full change in either direction, even the part that setTime clamps away.
    elapsedTime += std::fabs(value);
    setTime(time + value);
}

void Chronometer::announce(const char* phase) {
    auto event = nk::Table::make();
    event->set("phase", phase);
    event->set("target", Value(shared_from_this()));
    event->set("tick", tick);
    event->set("tickCount", tickCount);
    event->set("time", time);
    // Compares the characters, not the pointers; a "timeUp" event carries no elapsedTime.
    if (std::string_view(phase) == "timeChanged") event->set("elapsedTime", elapsedTime);
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent(kChronometerEvent, event);
}

ChronometerPtr create(const nk::TablePtr& params) {
    auto defaults = nk::Table::record({{"tick", 1000},
                                       {"countdown", false},
                                       {"initialTime", 0},
                                       {"minTime", 0},
                                       {"maxTime", std::numeric_limits<double>::infinity()}});
    nk::TablePtr p = NKTable::insertDefaultKeys(params ? params : nk::Table::make(), defaults);
    Value tick = p->get("tick");
    // A tick of 0 would fire on every frame without end; anything else but a number has no period.
    if (!tick.isNumber() || tick.asNumber() == 0 || std::isnan(tick.asNumber())) {
        nk::stop(kModule, "new", "params.tick must be a non-zero number of milliseconds");
    }
    auto c = std::make_shared<Chronometer>();
    c->tick = tick.asNumber();
    c->countdown = p->get("countdown").truthy();
    c->initialTime = p->get("initialTime").asNumber();
    c->minTime = p->get("minTime").asNumber();
    c->maxTime = p->get("maxTime").asNumber();
    c->referenceTime = clockSeconds();
    // Announces an event that refers to the chronometer through shared_from_this, so it can run
    // only once a shared pointer owns the object.
    c->reset();
    return c;
}

nk::Value moduleValue() {
    nk::rt().setGlobal("kChronometerEvent", kChronometerEvent);
    return Value(nk::Table::record({{"new", Value(nk::makeFunction1([](const nk::Values& a) {
                                         Value params = nk::arg(a, 0);
                                         return Value(create(params.isTable() ? params.asTable() : nullptr));
                                     }))}}));
}

}  // namespace NKChronometer
