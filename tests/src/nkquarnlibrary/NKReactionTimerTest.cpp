/*
 * Drives a reaction timer through simulated time and checks the phases it announces and the
 * reaction time it measures. The fixture listens for "reactionTimer" events before a timer exists,
 * so its vectors hold the phases and times from the first start on. Time passes only when a test
 * runs frames, which makes the results exact. Reaction time counts from the goal, so it is
 * negative for a stop that comes before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "nkquarnlibrary/NKReactionTimer.hpp"

namespace {

using nk::Value;

class ReactionTimerTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> phases;
    std::vector<double> reactionTimes;

    void SetUp() override {
        runtime.service<nk::RuntimeEvents>().addEventListener("reactionTimer", [this](const nk::TablePtr& e) {
            phases.push_back(e->get("phase").asString());
            reactionTimes.push_back(e->get("reactionTime").asNumber());
        });
    }
    // Frames of one millisecond let a test check both sides of a deadline, such as 499 and then 1
    // more.
    void runMs(int ms) {
        for (int i = 0; i < ms; ++i) runtime.frame(1);
    }
    NKReactionTimer::ReactionTimerPtr make(double goal, double timeout = 5000) {
        return NKReactionTimer::create(nk::Table::record({{"timegoal", goal}, {"timeout", timeout}}));
    }
};

TEST_F(ReactionTimerTest, AStopBeforeTheGoalGivesANegativeReactionTime) {
    auto r = make(1000);
    r->start();
    runMs(600);
    r->stop();
    EXPECT_EQ(phases, (std::vector<std::string>{"start", "stop"}));
    // The stop comes at 600 with the goal at 1000, so the result is 600 - 1000 = -400.
    EXPECT_DOUBLE_EQ(r->reactionTime, -400);
}

TEST_F(ReactionTimerTest, WithoutAStopItStopsItselfTheTimeoutAfterTheGoal) {
    auto r = make(100, 300);
    r->start();
    runMs(1000);
    EXPECT_EQ(phases, (std::vector<std::string>{"start", "goal", "stop"}));
    // The goal comes at 100 and the automatic stop at 100 + 300 = 400, well within the 1000 run.
    EXPECT_DOUBLE_EQ(r->reactionTime, 300);
}

TEST_F(ReactionTimerTest, PausingBeforeTheGoalDelaysItAndIsLeftOutOfTheReactionTime) {
    auto r = make(1000);
    r->start();
    runMs(500);
    r->pause();
    r->stop();        // ignored while paused
    r->strikeGoal();  // likewise
    runMs(2000);
    r->resume();
    // Half of the 1000 goal had passed before the pause and the 2000 paused do not count, so the
    // goal is due 500 after the resume.
    runMs(499);
    EXPECT_EQ(phases, (std::vector<std::string>{"start"}));
    runMs(1);
    EXPECT_EQ(phases, (std::vector<std::string>{"start", "goal"}));
    runMs(250);
    r->stop();
    EXPECT_DOUBLE_EQ(r->reactionTime, 250);
}

TEST_F(ReactionTimerTest, ResetReturnsToStoppedWithoutAnEventAndCancelsTimers) {
    auto r = make(100);
    r->start();
    r->start();  // ignored
    r->reset();
    // Goal and default timeout add up to 5100, so a timer that survived the reset would have
    // announced itself within 6000.
    runMs(6000);
    EXPECT_EQ(phases, (std::vector<std::string>{"start"}));
    EXPECT_EQ(r->state(), Value("kReactionTimerStateStoped"));
    EXPECT_EQ(r->startTime, 0);
}

TEST_F(ReactionTimerTest, DefaultsAreWrittenIntoTheCallersRecord) {
    auto params = nk::Table::make();
    auto r = NKReactionTimer::create(params);
    EXPECT_EQ(params->get("timegoal"), Value(0));
    EXPECT_EQ(params->get("timeout"), Value(5000));
    r->start();
    runtime.frame(1);  // a zero goal comes on the next expiry
    EXPECT_EQ(phases, (std::vector<std::string>{"start", "goal"}));
}

}  // namespace
