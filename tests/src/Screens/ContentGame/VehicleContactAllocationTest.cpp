// Bullets crossing enemy vehicles again and again: once every bullet has met
// the vehicles on its way, a step of contacts allocates nothing.
#include <gtest/gtest.h>

#include "Constants.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"
#include "support/CountingAllocator.hpp"

namespace {

class VehicleContactAllocation : public battlefieldtest::BattlefieldFixture {};

TEST_F(VehicleContactAllocation, ASteadyStepOfRepeatedContactsAllocatesNothing) {
    NKRequire::require("Configs.ConfigConstants");
    world().setGravity(0, 0);
    auto enemy = nk::Table::record({{"assets", "kEnemyChopperSmall"}, {"normalHp", 1e12}});
    std::vector<std::shared_ptr<ContentGame::Vehicle>> vehicles;
    std::vector<nk::DisplayObjectPtr> bullets;
    for (int i = 0; i < 5; ++i) {
        auto v = ContentGame::Vehicle::create(nk::Value(enemy));
        nk::place(nullptr, v);
        v->setPosition(100 + 60 * i, 160);
        v->gameObject_start();
        vehicles.push_back(v);
    }
    auto hits = record("vehicleModifyNormalHp");
    for (int i = 0; i < 20; ++i) {
        auto b = nk::place(nullptr, std::make_shared<nk::DisplayObject>());
        b->setPosition(40 + 3 * i, 150 + i);
        b->record().set("bodyId", "kBodyBullet");
        b->record().set("damage", 1);
        nk::physics::BodyPart p;
        p.radius = 4;
        p.isSensor = true;
        p.filter = {Constants::kMaskHeroBullet, Constants::kMaskEnemy, 0};
        auto body = world().addBody(b, nk::physics::BodyType::Dynamic, {p});
        body->setGravityScale(0);
        body->setLinearVelocity(600, 0);
        bullets.push_back(b);
    }
    // 10 points a frame from x 40 to past 420: after its first return, a bullet's path repeats every 39 frames.
    auto lap = [&] {
        for (int f = 0; f < 39; ++f) {
            runtime.frame(1000.0 / 60);
            for (auto& b : bullets)
                if (b->x() > 420) b->setX(40);
        }
    };
    // Every bullet meets every vehicle, the flashes end, and the contact lists reach their size.
    for (int i = 0; i < 12; ++i) lap();
    EXPECT_EQ(hits->size(), 100u);
    long allocations = 0;
    {
        testsupport::AllocationWindow window;  // the sprites play, the bullets cross the vehicles
        lap();
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(hits->size(), 100u);  // met again: remembered, no further effect
}

}  // namespace
