#pragma once
// A reaction-time measurement: after `start`, the goal moment comes
// `timegoal` ms of running time later; the reaction time runs from the goal
// moment to `stop`, without the time spent paused (negative when the stop
// comes first). Without a stop, it stops itself `timeout` ms after the goal.
// Each phase ("start", "goal", "stop") is announced as the runtime event
// "reactionTimer". The record is its own state machine and has timer controls.
#include <memory>
#include <optional>

#include "engine/core/Value.hpp"
#include "nkquarnlibrary/NKStateMachine.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace NKReactionTimer {

class ReactionTimer : public nk::Object, public NKStateMachine::Machine, public NKTimer::TimerControls {
public:
    std::string typeName() const override { return "reactionTimer"; }

    double timegoal = 0;     // ms from the start to the goal moment
    double timeout = 5000;   // ms from the goal moment to the automatic stop
    double startTime = 0;    // ms on the run's clock at the start
    double stopTime = 0;     // ms at the stop
    double reactionTime = 0; // stopTime - (startTime + timegoal + pausedTime)
    double pausedTime = 0;   // ms spent paused since the start
    std::optional<double> pauseStartTime;  // set while paused

    void start();
    void strikeGoal();
    void stop();
    void pause();
    void resume();
    void reset();

private:
    friend struct Routines;
    void announce(const char* phase);
};
using ReactionTimerPtr = std::shared_ptr<ReactionTimer>;

// `params` (may be null) is completed in place with `timegoal` 0 and `timeout` 5000.
ReactionTimerPtr create(const nk::TablePtr& params = nullptr);

}  // namespace NKReactionTimer
