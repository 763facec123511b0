// A pick-up handed out by its pool onto the player's helicopter, collected
// (its action hits the helicopter, which flashes) and parked again, over and
// over: once the pool, the transitions' slots and the argument lists are
// warm, the cycle allocates nothing.
#include <gtest/gtest.h>

#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/RunPool.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "src/Screens/ContentGame/RunFixture.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using namespace ContentGame;
using nk::Value;

class PickupAllocation : public runtest::RunFixture {
protected:
    // Hits the collector for one point and goes back to its pool. The drop hears
    // no scroll time: registering a listener tree is the notification center's.
    nk::TablePtr hittingDrop() {
        auto action = nk::makeFunction([this](const nk::Values& args) {
            auto pickup = nk::arg(args, 0).as<Pickup>();
            if (auto v = std::dynamic_pointer_cast<Vehicle>(nk::arg(args, 1).as<nk::DisplayObject>())) {
                v->modifyNormalHp(-1);
                ++hits;
            }
            if (pickup) pickup->die();
            return nk::Values{};
        });
        return nk::Table::record({{"frames", "pickup_repair"}, {"collectAction", action}, {"noIngameListener", true}});
    }
    // One drop from the pool (made when none is parked) started on the helicopter, until it is parked again.
    void cycle(RunPool<Pickup>& pool, const nk::TablePtr& drop) {
        auto p = pool.take();
        if (!p) {
            p = Pickup::create(Value(drop));
            pool.adopt(*p);
            layer("itemLayer")->insert(p);
        }
        p->setPosition(helicopter->x(), helicopter->y());
        p->start({Value(), Value(0)});
        p.reset();
        for (int i = 0; i < 4 && pool.parkedCount() == 0; ++i) step();
    }

    std::shared_ptr<Vehicle> helicopter;
    int hits = 0;
};

TEST_F(PickupAllocation, ACollectAndHitCycleFromThePoolAllocatesNothingOnceWarm) {
    world().setGravity(0, 0);
    helicopter = player(200, 160, nk::Table::record({{"assets", "kPlayer"}, {"normalHp", 1e6}}));
    auto pool = RunPool<Pickup>::create(4);
    auto drop = hittingDrop();
    for (int i = 0; i < 60; ++i) cycle(*pool, drop);
    ASSERT_EQ(hits, 60) << "every drop met the helicopter and was collected";
    ASSERT_EQ(pool->parkedCount(), 1u) << "one drop served every cycle";
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        for (int i = 0; i < 60; ++i) cycle(*pool, drop);
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(hits, 120);
    EXPECT_DOUBLE_EQ(helicopter->normalHp(), 1e6 - 120);
}

}  // namespace
