#pragma once
// Table-driven state machines. A definition (states, their enter and exit
// routines and transition tables) is shared by any number of machines. A
// machine never runs two transitions inside each other: an input offered
// while a transition of the same machine runs waits in a first-in first-out
// queue and is processed when the running transition has finished.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Value.hpp"

namespace NKStateMachine {

class Machine;
// Routines receive the machine and the parameters of the operation, unchanged.
using Routine = std::function<void(Machine&, const nk::Values& params)>;
using TransitionRoutine =
    std::function<void(Machine&, const nk::Values& params, const nk::Value& fromState, const nk::Value& toState)>;

struct Transition {
    nk::Value state;                 // the target state
    TransitionRoutine onTransition;  // may be empty
};

struct State {
    Routine onEnter;  // may be empty
    Routine onExit;   // may be empty
    // Input -> transition; an empty table accepts no input.
    std::unordered_map<nk::Value, Transition, nk::ValueHash> transitionTable;

    // A transition entry given as a plain target state.
    State& on(const nk::Value& input, const nk::Value& target, TransitionRoutine routine = {}) {
        transitionTable[input] = Transition{target, std::move(routine)};
        return *this;
    }
};

struct Definition {
    nk::Value initialState;            // must not be nil
    nk::Values initialParameters;      // what resetState() hands the routines
    std::unordered_map<nk::Value, State, nk::ValueHash> states;
};
using DefinitionPtr = std::shared_ptr<const Definition>;

// A machine: a record of its own, or a part of a larger object. Each step of
// a transition goes through the virtual operations, so an owner may replace
// one and the others use the replacement.
class Machine {
public:
    Machine() = default;
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    virtual ~Machine() = default;

    // Installs `definition` and loads its initial state without running onEnter.
    void addStateMachine(DefinitionPtr definition);
    bool installed() const { return definition_ != nullptr; }

    // Offers an input; queued while this machine is in a transition. An input
    // the current state does not accept is ignored.
    virtual void transitionWithInput(const nk::Value& input, const nk::Values& params = {});
    // Moves to `state` now: exit, onTransition, load, enter. Never queued.
    virtual void setState(const nk::Value& state, const TransitionRoutine& onTransition = {},
                          const nk::Values& params = {});
    // setState to the initial state with the definition's initial parameters.
    virtual void resetState();
    virtual void resetState(const nk::Values& params);
    // Makes `state` current without running any routine.
    virtual void loadState(const nk::Value& state);
    virtual void enterState(const nk::Values& params = {});
    virtual void exitState(const nk::Values& params = {});

    const nk::Value& state() const { return state_; }
    const nk::Value& initialState() const;
    bool machineIsOnTransition() const { return onTransition_; }
    std::size_t queuedInputs() const { return stateMachineQueue_.size(); }
    const DefinitionPtr& definition() const { return definition_; }

    // What the machine belongs to (the game object, the reaction timer, ...).
    void setOwner(void* owner) { owner_ = owner; }
    template <class T>
    T* owner() const { return static_cast<T*>(owner_); }

private:
    DefinitionPtr definition_;
    nk::Value state_;
    const State* current_ = nullptr;
    std::deque<std::pair<nk::Value, nk::Values>> stateMachineQueue_;
    bool onTransition_ = false;
    void* owner_ = nullptr;
};

// The module functions: the same operations, the machine first.
void addStateMachine(Machine& target, DefinitionPtr definition);
inline void transitionMachineWithInput(Machine& m, const nk::Value& input, const nk::Values& params = {}) {
    m.transitionWithInput(input, params);
}
inline void setMachineState(Machine& m, const nk::Value& state, const TransitionRoutine& onTransition = {},
                            const nk::Values& params = {}) {
    m.setState(state, onTransition, params);
}
inline void enterMachineState(Machine& m, const nk::Values& params = {}) { m.enterState(params); }
inline void exitMachineState(Machine& m, const nk::Values& params = {}) { m.exitState(params); }
inline void loadMachineState(Machine& m, const nk::Value& state) { m.loadState(state); }
inline void resetMachineState(Machine& m) { m.resetState(); }

}  // namespace NKStateMachine
