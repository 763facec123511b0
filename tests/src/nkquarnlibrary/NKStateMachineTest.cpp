/*
 * Checks how a state machine moves between states and in which order it calls their routines. The
 * fixture builds a definition with states A, B and C whose routines append to a shared log, so a
 * test installs the definition, offers inputs and compares the log with the expected order. A
 * transition runs the old state's exit, the transition routine and the new state's enter, and
 * inputs offered meanwhile wait in a queue until it is over. Tests that need another routine
 * replace it in the definition before installing it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKStateMachine.hpp"

namespace {

using nk::Value;
using nk::Values;
using NKStateMachine::Definition;
using NKStateMachine::Machine;

class StateMachineTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> log;
    std::shared_ptr<Definition> def = std::make_shared<Definition>();
    Machine machine;

    // The routine captures the fixture and logs the machine's state at the time of the call, which
    // shows whether the switch has happened yet.
    NKStateMachine::Routine note(std::string what) {
        return [this, what](Machine& m, const Values& p) {
            log.push_back(what + " " + m.state().toString() + (p.empty() ? "" : " " + p[0].toString()));
        };
    }
    void SetUp() override {
        def->initialState = "A";
        def->initialParameters = {Value("init")};
        auto& a = def->states["A"];
        a.onEnter = note("enterA");
        a.onExit = note("exitA");
        // This routine reads p[0] without a check, so a "go" taken from A has to carry a
        // parameter.
        a.on("go", "B", [this](Machine& m, const Values& p, const Value& from, const Value& to) {
            log.push_back("trans " + m.state().toString() + " " + from.toString() + ">" + to.toString() + " " +
                          p[0].toString());
        });
        auto& b = def->states["B"];
        b.onEnter = note("enterB");
        b.on("back", "A").on("end", "C");
        def->states["C"];  // accepts nothing
    }
};

TEST_F(StateMachineTest, InstallingLoadsTheInitialStateWithoutEnteringIt) {
    machine.addStateMachine(def);
    EXPECT_EQ(machine.state(), Value("A"));
    EXPECT_TRUE(log.empty());
    // Reset leaves and re-enters A with the definition's initial parameters, hence "init" in both
    // entries.
    machine.resetState();
    EXPECT_EQ(log, (std::vector<std::string>{"exitA A init", "enterA A init"}));
}

TEST_F(StateMachineTest, ATransitionRunsExitThenRoutineThenEnterWithOneParamsValue) {
    machine.addStateMachine(def);
    machine.transitionWithInput("go", {Value(7)});
    // Exit and the transition routine still see A; the state has become B by the time enter runs.
    EXPECT_EQ(log, (std::vector<std::string>{"exitA A 7", "trans A A>B 7", "enterB B 7"}));
    EXPECT_FALSE(machine.machineIsOnTransition());
}

TEST_F(StateMachineTest, InputsOfferedDuringATransitionQueueInOrderAndUseTheStateCurrentAtTheirTurn) {
    def->states["B"].onEnter = [this](Machine& m, const Values& p) {
        log.push_back("enterB " + p[0].toString());
        if (p[0] == Value(1)) {
            m.transitionWithInput("go", {Value(2)});    // B does not accept it: dropped
            m.transitionWithInput("back", {Value(3)});  // B -> A
            m.transitionWithInput("go", {Value(4)});    // looked up in A: A -> B
            EXPECT_EQ(m.queuedInputs(), 3u);
            EXPECT_EQ(m.state(), Value("B"));
        }
    };
    machine.addStateMachine(def);
    machine.transitionWithInput("go", {Value(1)});
    // B has no exit routine, so going back to A logs just A's enter with 3. The second arrival in
    // B carries 4, which does not queue anything further.
    EXPECT_EQ(log, (std::vector<std::string>{"exitA A 1", "trans A A>B 1", "enterB 1", "enterA A 3", "exitA A 4",
                                             "trans A A>B 4", "enterB 4"}));
    EXPECT_EQ(machine.queuedInputs(), 0u);
}

TEST_F(StateMachineTest, UnknownInputsAndEmptyTablesIgnoreInput) {
    machine.addStateMachine(def);
    machine.transitionWithInput("nothing");
    machine.transitionWithInput("go", {Value(1)});
    machine.transitionWithInput("end");
    log.clear();
    machine.transitionWithInput("back");
    EXPECT_EQ(machine.state(), Value("C"));
    EXPECT_TRUE(log.empty());
}

TEST_F(StateMachineTest, SetStateToNilStopsWithTheLoaderMessage) {
    machine.addStateMachine(def);
    try {
        machine.setState(Value());
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR : NKUtil :  loadMachineState - Attempt to transition to nil state.");
    }
}

TEST_F(StateMachineTest, AFailingRoutineLeavesTheMachineOutOfTransition) {
    def->states["A"].onExit = [](Machine&, const Values&) { throw std::runtime_error("boom"); };
    machine.addStateMachine(def);
    // The exception reaches the caller, and the transition flag has to be cleared on that path
    // too, or later inputs would be queued instead of run.
    EXPECT_THROW(machine.transitionWithInput("go", {Value(1)}), std::runtime_error);
    EXPECT_FALSE(machine.machineIsOnTransition());
}

// A replaced operation is used by the other steps.
class LoggingMachine : public Machine {
public:
    std::vector<std::string> entered;
    // Logs the state after the switch, then calls the base version so that the state's own enter
    // routine still runs.
    void enterState(const Values& params) override {
        entered.push_back(state().toString());
        Machine::enterState(params);
    }
};

TEST_F(StateMachineTest, StepsGoThroughTheMachinesOwnOperations) {
    LoggingMachine m;
    m.addStateMachine(def);
    m.transitionWithInput("go", {Value(1)});
    m.transitionWithInput("back");
    EXPECT_EQ(m.entered, (std::vector<std::string>{"B", "A"}));
}

}  // namespace
