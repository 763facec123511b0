/*
 * Runs state machines over a shared definition. An input is looked up in the current state's
 * table, and a match goes through setState, which exits the old state, runs the transition
 * routine, loads the target and enters it. Inputs offered by those routines wait in the queue,
 * which the outermost transitionWithInput call drains before it returns.
 */
#include "nkquarnlibrary/NKStateMachine.hpp"

#include "engine/core/Error.hpp"

namespace NKStateMachine {

using nk::Value;
using nk::Values;

void addStateMachine(Machine& target, DefinitionPtr definition) { target.addStateMachine(std::move(definition)); }

void Machine::addStateMachine(DefinitionPtr definition) {
    if (!definition) nk::stopWith("ERROR : NKStateMachine : addStateMachine - definition expected");
    // Has to precede loadState, which searches definition_. Emptying the queue drops inputs meant
    // for the previous definition.
    definition_ = std::move(definition);
    stateMachineQueue_.clear();
    onTransition_ = false;
    loadState(definition_->initialState);
}

const Value& Machine::initialState() const {
    static const Value nil;
    return definition_ ? definition_->initialState : nil;
}

void Machine::transitionWithInput(const Value& input, const Values& params) {
    if (onTransition_) {
        stateMachineQueue_.emplace_back(input, params);
        return;
    }
    Value nextInput = input;
    Values nextParams = params;
    for (;;) {
        {
            // The inner block ends before the queue is examined, so the flag is already cleared
            // when the next input is taken. That input is matched against the state just entered,
            // not the one in which it was offered.
            onTransition_ = true;
            struct Clear {  // restored even when a routine fails
                bool& flag;
                ~Clear() { flag = false; }
            } clear{onTransition_};
            if (!current_) nk::stopWith("ERROR : NKStateMachine : transitionWithInput - state has no transition table");
            auto it = current_->transitionTable.find(nextInput);
            if (it != current_->transitionTable.end()) {
                // Copied: the routines may reinstall the definition.
                Transition t = it->second;
                setState(t.state, t.onTransition, nextParams);
            }
        }
        if (stateMachineQueue_.empty()) return;
        nextInput = std::move(stateMachineQueue_.front().first);
        nextParams = std::move(stateMachineQueue_.front().second);
        stateMachineQueue_.pop_front();
    }
}

void Machine::setState(const Value& state, const TransitionRoutine& onTransition, const Values& params) {
    // Saved because loadState overwrites state_. The order matters: exitState still sees the old
    // current_, enterState the new one.
    Value fromState = state_;
    Value toState = state;  // `state` may refer into the queue or the definition
    exitState(params);
    if (onTransition) onTransition(*this, params, fromState, toState);
    loadState(toState);
    enterState(params);
}

void Machine::resetState() { resetState(definition_ ? definition_->initialParameters : Values{}); }

void Machine::resetState(const Values& params) { setState(initialState(), {}, params); }

void Machine::loadState(const Value& state) {
    // Checked before definition_ is used, so resetting a machine without a definition, whose
    // initial state is nil, stops here.
    if (state.isNil()) nk::stopWith("ERROR : NKUtil :  loadMachineState - Attempt to transition to nil state.");
    auto it = definition_->states.find(state);
    if (it == definition_->states.end()) {
        nk::stopWith("ERROR : NKStateMachine : loadState - unknown state " + state.toString());
    }
    state_ = state;
    // Points into the definition's map and stays valid because definition_ keeps that constant map
    // alive.
    current_ = &it->second;
}

void Machine::enterState(const Values& params) {
    if (current_ && current_->onEnter) current_->onEnter(*this, params);
}

void Machine::exitState(const Values& params) {
    if (current_ && current_->onExit) current_->onExit(*this, params);
}

}  // namespace NKStateMachine
