/*
 * Measures how long after a set goal moment a stop comes, leaving paused time out. The public
 * methods only send an input to the state machine, whose transition table picks the routine that
 * does the work. start arms a timer that sends the goal input by itself, and goal arms a second
 * one that sends stop if nobody does so first. Build timers with create, because the routines need
 * the owner, the definition and shared ownership.
 */
#include "nkquarnlibrary/NKReactionTimer.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKReactionTimer {

using nk::Value;
using nk::Values;
using NKStateMachine::Machine;

namespace {
const char* kStoped = "kReactionTimerStateStoped";
const char* kStarted = "kReactionTimerStateStarted";
const char* kGoal = "kReactionTimerStateGoal";
const char* kStartedPaused = "kReactionTimerStateStartedPaused";
const char* kGoalPaused = "kReactionTimerStateGoalPaused";
const char* kInStart = "kReactionTimerInputStart";
const char* kInReachGoal = "kReactionTimerInputReachGoal";
const char* kInPause = "kReactionTimerInputPause";
const char* kInResume = "kReactionTimerInputResumeStart";
const char* kInStop = "kReactionTimerInputStop";
const char* kInReset = "kReactionTimerInputReset";

double now() { return nk::rt().now(); }
}  // namespace

struct Routines {
    static ReactionTimer& self(Machine& m) { return *m.owner<ReactionTimer>(); }
    using Body = void (*)(ReactionTimer&);
    static NKStateMachine::TransitionRoutine of(Body body) {
        return [body](Machine& m, const Values&, const Value&, const Value&) { body(self(m)); };
    }

    static void start(ReactionTimer& r) {
        r.startTime = now();
        r.pausedTime = 0;
        // The timer belongs to the object it would call, so the callback holds a weak pointer; a
        // strong one could keep the object alive until the timer ends.
        std::weak_ptr<nk::Object> weak = r.weak_from_this();
        r.startTimer(r.timegoal, [weak](const NKPausableTimer::TimerEvent&) {
            if (auto t = std::static_pointer_cast<ReactionTimer>(weak.lock())) t->strikeGoal();
        });
        r.announce("start");
    }
    static void goal(ReactionTimer& r) {
        r.announce("goal");
        std::weak_ptr<nk::Object> weak = r.weak_from_this();
        r.startTimer(r.timeout, [weak](const NKPausableTimer::TimerEvent&) {
            if (auto t = std::static_pointer_cast<ReactionTimer>(weak.lock())) t->stop();
        });
    }
    static void stop(ReactionTimer& r) {
        // Ends whichever timer is pending: the goal timer when the stop comes early, else the
        // timeout.
        r.stopAllTimers();
        r.stopTime = now();
        // Started at 1000 with timegoal 2000 and 500 paused, a stop at 3800 gives 300, and one at
        // 3200 gives -300.
        r.reactionTime = r.stopTime - (r.startTime + r.timegoal + r.pausedTime);
        r.announce("stop");
    }
    static void pause(ReactionTimer& r) {
        r.pauseStartTime = now();
        r.pauseAllTimers();
    }
    static void resume(ReactionTimer& r) {
        // Adds to earlier pauses, so several in one run all count; without a recorded pause start
        // the difference is about zero.
        r.pausedTime += now() - r.pauseStartTime.value_or(now());
        r.pauseStartTime.reset();
        r.resumeAllTimers();
    }
    static void reset(ReactionTimer& r) {
        r.startTime = r.stopTime = r.reactionTime = r.pausedTime = 0;
        r.pauseStartTime.reset();
        r.stopAllTimers();
    }

    // Built once and shared by all timers; it holds no data of a single run, as the routines reach
    // their timer through the machine's owner.
    static const NKStateMachine::DefinitionPtr& definition() {
        static const NKStateMachine::DefinitionPtr def = [] {
            auto d = std::make_shared<NKStateMachine::Definition>();
            d->initialState = kStoped;
            d->states[kStoped].on(kInStart, kStarted, of(start)).on(kInReset, kStoped, of(reset));
            d->states[kStarted]
                .on(kInPause, kStartedPaused, of(pause))
                .on(kInReachGoal, kGoal, of(goal))
                .on(kInStop, kStoped, of(stop))
                .on(kInReset, kStoped, of(reset));
            d->states[kGoal]
                .on(kInPause, kGoalPaused, of(pause))
                .on(kInStop, kStoped, of(stop))
                .on(kInReset, kStoped, of(reset));
            // A paused run lists only resume and reset, so neither the goal nor a stop has a
            // transition here.
            d->states[kStartedPaused].on(kInResume, kStarted, of(resume)).on(kInReset, kStoped, of(reset));
            d->states[kGoalPaused].on(kInResume, kGoal, of(resume)).on(kInReset, kStoped, of(reset));
            return d;
        }();
        return def;
    }
};

void ReactionTimer::start() { transitionWithInput(kInStart); }
void ReactionTimer::strikeGoal() { transitionWithInput(kInReachGoal); }
void ReactionTimer::stop() { transitionWithInput(kInStop); }
void ReactionTimer::pause() { transitionWithInput(kInPause); }
void ReactionTimer::resume() { transitionWithInput(kInResume); }
void ReactionTimer::reset() { transitionWithInput(kInReset); }

// The start routine does not clear the previous results, so its event still carries the last run's
// stopTime and reactionTime unless a reset came between.
void ReactionTimer::announce(const char* phase) {
    auto event = nk::Table::make();
    event->set("target", Value(shared_from_this()));
    event->set("phase", phase);
    event->set("startTime", startTime);
    event->set("stopTime", stopTime);
    event->set("reactionTime", reactionTime);
    nk::rt().service<nk::RuntimeEvents>().dispatchEvent("reactionTimer", event);
}

ReactionTimerPtr create(const nk::TablePtr& params) {
    auto defaults = nk::Table::record({{"timegoal", 0}, {"timeout", 5000}});
    nk::TablePtr p = NKTable::insertDefaultKeys(params, defaults);
    auto r = std::make_shared<ReactionTimer>();
    r->timegoal = p->get("timegoal").asNumber();
    r->timeout = p->get("timeout").asNumber();
    r->setOwner(r.get());
    r->addStateMachine(Routines::definition());
    // Goes through the state machine, so the owner and the definition must be set before it.
    r->reset();
    return r;
}

}  // namespace NKReactionTimer
