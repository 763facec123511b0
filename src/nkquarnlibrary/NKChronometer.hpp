#pragma once
// The chronometer (module "nkquarnlibrary.NKChronometer"): a clock record that
// counts seconds of the run's clock up from `initialTime`, or down towards
// `minTime`, refreshed by a repeating tick, and announces every change as the
// runtime event "chronometer" (phase "timeChanged", or "timeUp" when the
// unclamped value reaches the limit). It draws nothing and follows no screen
// broadcasts: its owner starts, pauses, resumes and stops it. Its tick timer
// holds it weakly, so a chronometer that is dropped stops ticking.
#include <limits>
#include <memory>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKChronometer {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKChronometer";
inline constexpr const char* kChronometerEvent = "chronometer";
inline constexpr const char* kTimerName = "kChronometerTimer";

class Chronometer : public nk::Object, public NKTimer::TimerControls {
public:
    std::string typeName() const override { return "chronometer"; }

    double tick = 1000;  // ms; the timer runs with its absolute value
    bool countdown = false;
    double initialTime = 0, minTime = 0;
    double maxTime = std::numeric_limits<double>::infinity();

    double time = 0;           // s, within [minTime, maxTime]
    int tickCount = 0;         // since the last reset
    double elapsedTime = 0;    // s, sum of |changes| since the last reset
    double referenceTime = 0;  // s on the run's clock, counted up to here
    bool stoped = true;
    bool paused = false;

    void start();
    void stop();
    void pause();
    void resume();
    void reset();
    // Counts the seconds since `referenceTime` (down when counting down).
    void update();
    void tickEvent();
    void setTime(double value);
    void incrementTime(double value);
    void increaseTime(double value) { incrementTime(value); }
    void decreaseTime(double value) { incrementTime(-value); }

private:
    void announce(const char* phase);
};
using ChronometerPtr = std::shared_ptr<Chronometer>;

// `params` (may be null) is completed in place; stops on a `tick` that is 0 or
// not a number. Sends the first event before it returns; starts stopped.
ChronometerPtr create(const nk::TablePtr& params = nullptr);

// The module record {new}; loading it sets the global `kChronometerEvent`.
nk::Value moduleValue();

}  // namespace NKChronometer
