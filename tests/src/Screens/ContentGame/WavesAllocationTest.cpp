// The columns of a steady wave: each one that goes by comes back from its
// shape's pool, so once the pools hold what the wave's pace needs, the chain
// builds nothing, names its timers with ids made at the wave's start and
// allocates nothing.
#include <gtest/gtest.h>

#include "Screens/ContentGame/Obstacle.hpp"
#include "src/Screens/ContentGame/WavesFixture.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using namespace ContentGame;

class WavesAllocation : public wavestest::WavesFixture {
protected:
    int columns(bool shownOnly) {
        int n = 0;
        for (const auto& c : layer("obstacleLayer")->children())
            n += dynamic_cast<Obstacle*>(c.get()) && (!shownOnly || c->isVisible()) ? 1 : 0;
        return n;
    }
};

TEST_F(WavesAllocation, TheColumnsOfASteadyWaveComeBackFromTheirPools) {
    makeManager(level({{600000, {"Wall1500"}, 0, 200, 300, 1500}}));
    manager->gameObject_start(hero);
    hero->setPosition(-1000, -1000);  // out of the columns' way
    step(60 * 20);                    // columns go by and come back
    int built = columns(false), armed = manager->amountOfObstacleTimers;
    long allocations;
    {
        testsupport::AllocationWindow window;
        step(60 * 10);
        allocations = window.count();
    }
    // Six more columns came, and none of them was built.
    EXPECT_EQ(manager->amountOfObstacleTimers, armed + 6);
    EXPECT_GT(columns(true), 0);
    EXPECT_EQ(columns(false), built);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
