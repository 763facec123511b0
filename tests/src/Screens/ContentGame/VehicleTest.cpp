/*
 * Puts vehicles into a physics world and checks what contacts, damage, death, life bars, game
 * layers and the magnet do to them. The fixture's helpers build a vehicle from a configuration
 * table, start it and set sensor bodies on or near it. A test then runs frames, since contacts
 * come from the world's steps, and reads the outcome from the vehicle's getters and from the
 * signals gathered in hp and destroyed. The magnet tests build on the same fixture and add probes
 * at fixed distances.
 */
#include "Screens/ContentGame/Vehicle.hpp"

#include <gtest/gtest.h>

#include "Constants.hpp"
#include "engine/core/Error.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/physics/Units.hpp"
#include "nkquarnlibrary/NKLifeBar.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "src/Screens/ContentGame/BattlefieldFixture.hpp"

namespace {

using ContentGame::Vehicle;
using nk::Value;

class VehicleTest : public battlefieldtest::BattlefieldFixture {
protected:
    // The recorders are in place before a test makes its vehicle, so signals sent while it starts
    // are in the lists too.
    void SetUp() override {
        BattlefieldFixture::SetUp();
        NKRequire::require("Configs.ConfigConstants");
        hp = record("vehicleModifyNormalHp");
        destroyed = record("vehicleDestroyed");
    }
    // Creates, places and positions a vehicle but does not start it, which is enough to check its
    // configuration. An asset with game layers needs them in the layers table before this call, or
    // creation throws.
    std::shared_ptr<Vehicle> vehicle(nk::TablePtr config, double x = 200, double y = 160) {
        auto v = Vehicle::create(Value(config), layers);
        nk::place(nullptr, v);
        v->setPosition(x, y);
        return v;
    }
    std::shared_ptr<Vehicle> started(nk::TablePtr config, double x = 200, double y = 160) {
        auto v = vehicle(std::move(config), x, y);
        v->gameObject_start();
        return v;
    }
    // A sensor body that meets vehicles: a bullet, a column or another vehicle's stand-in.
    std::shared_ptr<nk::DisplayObject> toucher(const char* bodyId, double x, double y, std::uint16_t category,
                                               std::uint16_t mask) {
        // The 6 by 6 square matches the sensor's radius of 3 below.
        auto r = nk::place(nullptr, nk::Rect::create(6, 6));
        r->setPosition(x, y);
        r->record().set("bodyId", bodyId);
        nk::physics::BodyPart part;
        part.radius = 3;
        part.isSensor = true;
        part.filter.categoryBits = category;
        part.filter.maskBits = mask;
        // With no gravity the body stays where it was put, so a test alone decides when it meets
        // or leaves a vehicle.
        world().addBody(r, nk::physics::BodyType::Dynamic, {part})->setGravityScale(0);
        return r;
    }
    // Its default position is also that of vehicle(), so it overlaps a player vehicle from the
    // first step.
    std::shared_ptr<nk::DisplayObject> bullet(double damage, double x = 200, double y = 160) {
        auto b = toucher("kBodyBullet", x, y, Constants::kMaskEnemyBullet, Constants::kMaskHero);
        b->record().set("damage", damage);
        return b;
    }
    void step() { runtime.runFor(1000.0 / 60); }
    // Sets neither collisionDamage, hasLifeBar nor magnetRadius; the test of touching vehicles
    // depends on the missing collisionDamage.
    static nk::TablePtr player(double normalHp = 10, double obstacleHp = 3) {
        return nk::Table::record({{"assets", "kPlayer"}, {"normalHp", normalHp}, {"obstacleHp", obstacleHp}});
    }
    nk::TablePtr layers = nk::Table::make();
    // One entry per signal, holding its arguments: for hp the vehicle at 0 and its new hit points
    // at 1, for destroyed the vehicle at 0.
    std::shared_ptr<std::vector<nk::Values>> hp, destroyed;
};

TEST_F(VehicleTest, DamageAndRepairAreClampedAndSignalledWithTheClampedValue) {
    struct Step {
        double diff, expected;
    };
    auto v = started(player(10));
    // From 10 of 10: -3 gives 7, +10 would give 17 and stops at 10, -4 gives 6, 0 leaves 6, and
    // -100 stops at 0 and kills.
    const Step steps[] = {{-3, 7}, {+10, 10}, {-4, 6}, {0, 6}, {-100, 0}};
    for (const Step& s : steps) {
        v->modifyNormalHp(s.diff);
        EXPECT_EQ(v->normalHp(), s.expected) << s.diff;
        ASSERT_FALSE(hp->empty());
        EXPECT_EQ(hp->back()[1].asNumber(), s.expected) << s.diff;
        EXPECT_EQ(hp->back()[0].as<Vehicle>(), v);
    }
    // A difference of 0 signals as well, so there are as many signals as calls.
    EXPECT_EQ(hp->size(), std::size(steps));
    EXPECT_EQ(destroyed->size(), 1u);
    EXPECT_FALSE(v->isAlive());
}

// Both bullets overlap the vehicle from the same step and either one takes all 5 points. The
// second must find it dead and add no signal of either kind.
TEST_F(VehicleTest, TwoBulletsInOneStepTheFirstLethalKillOnce) {
    auto v = started(player(5));
    bullet(5);
    bullet(5);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(destroyed->size(), 1u);
    EXPECT_EQ(hp->size(), 1u);
    EXPECT_EQ(v->normalHp(), 0);
}

TEST_F(VehicleTest, ABulletMetWhileInvulnerableNeverHurtsLater) {
    auto v = started(player(10));
    v->invulnerable = true;
    auto b = bullet(4);
    step();
    step();
    v->invulnerable = false;
    // It leaves and comes back.
    b->setX(400);
    // The step at 400 lets the contact end; without it the bullet would be back before the world
    // noticed that it had left, and there would be no second meeting.
    step();
    b->setX(200);
    for (int i = 0; i < 3; ++i) step();
    // A forgotten bullet would have left 10 - 4 = 6 here.
    EXPECT_EQ(v->normalHp(), 10);
    EXPECT_TRUE(hp->empty());
}

TEST_F(VehicleTest, TheSameColumnTwiceCostsOnePointAndObstaclePointsAtZeroKill) {
    auto v = started(player(10, 2));
    auto column = toucher("kBodyObstacle", 200, 160, Constants::kMaskObstacle, Constants::kMaskHero);
    step();
    step();
    EXPECT_EQ(v->obstacleHp(), 1);
    column->setX(400);
    step();
    column->setX(200);
    step();
    step();
    EXPECT_EQ(v->obstacleHp(), 1);
    // A new body with the same bodyId counts as another obstacle: the vehicle remembers the body
    // it met, not the kind. This takes the last of the 2 obstacle points.
    toucher("kBodyObstacle", 200, 160, Constants::kMaskObstacle, Constants::kMaskHero);
    step();
    step();
    EXPECT_EQ(v->obstacleHp(), 0);
    // The lethal column takes the hit points with it, so the life bars show the death.
    EXPECT_EQ(v->normalHp(), 0);
    EXPECT_EQ(destroyed->size(), 1u);
    // The first column cost an obstacle point without a hit point signal; the only one comes from
    // the death.
    ASSERT_EQ(hp->size(), 1u);
    EXPECT_EQ(hp->back()[1].asNumber(), 0);
}

TEST_F(VehicleTest, VehiclesTouchingCostEachOtherTheirCollisionDamage) {
    auto p = started(player(1000));
    auto tough = nk::Table::record({{"assets", "kEnemyTank"}, {"normalHp", 50}, {"collisionDamage", 30}});
    auto enemy = started(tough, 200, 160);
    for (int i = 0; i < 3; ++i) step();
    // Three steps of overlap cost the 30 once, not 90.
    EXPECT_EQ(p->normalHp(), 1000 - 30);
    // The player has no collisionDamage: the enemy loses 999999999999.
    EXPECT_EQ(enemy->normalHp(), 0);
    ASSERT_EQ(destroyed->size(), 1u);
    EXPECT_EQ((*destroyed)[0][0].as<Vehicle>(), enemy);
}

TEST_F(VehicleTest, DyingRunsItsStepsInOrder) {
    auto v = started(player(1));
    std::vector<std::string> order;
    auto effects = std::make_shared<std::vector<nk::Values>>();
    auto fn = nk::makeFunction([&order](const nk::Values& a) {
        order.push_back("effect " + a[1].asString());
        return nk::Values{};
    });
    NKNotification::defaultCenter().registerListener("kHudEffect", fn);
    // Notes whether the vehicle still counts as alive inside the callback, since a controller may
    // ask for that while it handles the death.
    v->controllerOnDeath = [&] { order.push_back(std::string("onDeath alive=") + (v->isAlive() ? "1" : "0")); };
    v->controllerStop = [&] { order.push_back("controller stopped"); };
    v->sideVehicleStops.push_back([&] { order.push_back("drone stopped"); });
    auto fn2 = nk::makeFunction([&order](const nk::Values&) {
        order.push_back("destroyed");
        return nk::Values{};
    });
    NKNotification::defaultCenter().registerDefinition(
        nk::Table::record({{"kIngame", nk::Table::record({{"vehicleDestroyed", fn2}})}}));
    v->die();
    // Effects come first, then the callback while the vehicle is still alive, then the side
    // vehicles stop before the main controller. The signal is last, so its listeners find
    // everything stopped.
    EXPECT_EQ(order, (std::vector<std::string>{"effect kSmoke", "effect kExplosion", "onDeath alive=1",
                                               "drone stopped", "controller stopped", "destroyed"}));
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(v->body()->isActive());
}

TEST_F(VehicleTest, EveryVehicleWeighsTheSame) {
    for (const char* id : {"kPlayer", "kEnemyMinionChopper", "kEnemyChopperSmall", "kEnemyChopperBig", "kEnemyJetpack",
                           "kEnemyTank", "kEnemyTower", "kEnemyMegaChopper", "kEnemyMegaTank",
                           "kEnemyFlyingFortress"}) {
        // Each round puts fresh groups into the layers table, because the flying fortress cannot
        // be created without them.
        auto group = nk::Group::create();
        nk::place(nullptr, group);
        for (const char* l : {"enemyLayer", "frontMostLayer"}) {
            auto g = nk::Group::create();
            group->insert(g);
            layers->set(l, Value(g));
        }
        auto v = vehicle(nk::Table::record({{"assets", id}}));
        // Mass is density times square metres, so multiplying by the points per metre twice gives
        // density times square points. That product is the same for each asset, so a larger shape
        // must have a lower density.
        double squarePointsTimesDensity = v->body()->mass() * nk::physics::kPointsPerMetre * nk::physics::kPointsPerMetre;
        EXPECT_NEAR(squarePointsTimesDensity, Constants::kPhysicsDensityFactor, 1) << id;
        EXPECT_EQ(v->config()->get("assets").asString(), id);
    }
}

TEST_F(VehicleTest, BadConfigurationsFallBackToDefaults) {
    // Each bad field falls back by itself: the unknown asset to the small chopper, the text "many"
    // to 1 hit point. The obstacle points, not given at all, also become 1.
    auto v = vehicle(nk::Table::record({{"assets", "kNoSuchThing"}, {"normalHp", "many"}, {"armor", "kArmor9"}}));
    EXPECT_EQ(v->assets(), "kEnemyChopperSmall");
    EXPECT_EQ(v->normalHp(), 1);
    EXPECT_EQ(v->obstacleHp(), 1);
    EXPECT_FALSE(v->magnet());
    EXPECT_FALSE(v->lifeBar());
    // An empty value instead of a table, and no layers argument, still give a usable vehicle.
    auto none = Vehicle::create(Value());
    EXPECT_EQ(none->assets(), "kEnemyChopperSmall");
}

TEST_F(VehicleTest, LifeBarsStandAtTheirOffsets) {
    auto enemy = vehicle(nk::Table::record({{"assets", "kEnemyTower"}, {"normalHp", 8}, {"hasLifeBar", true}}));
    // ASSERT leaves the test here if there is no bar, before the next line reads through the
    // pointer.
    ASSERT_TRUE(enemy->lifeBar());
    EXPECT_EQ(enemy->lifeBar()->y(), -56);
    auto p = vehicle(nk::Table::record({{"assets", "kPlayer"}, {"hasLifeBar", true}}));
    ASSERT_TRUE(p->lifeBar());
    EXPECT_EQ(p->lifeBar()->x(), 0);
    EXPECT_EQ(p->lifeBar()->y(), 0);
}

TEST_F(VehicleTest, TheFlyingFortressLayersAreHeldByPistonJoints) {
    auto back = nk::Group::create(), front = nk::Group::create();
    nk::place(nullptr, back);
    nk::place(nullptr, front);
    layers->set("enemyLayer", Value(back));
    layers->set("frontMostLayer", Value(front));
    auto v = started(nk::Table::record({{"assets", "kEnemyFlyingFortress"}}), 300, 150);
    ASSERT_EQ(v->layers().size(), 2u);
    EXPECT_EQ(v->layerJoints().size(), 4u);
    // Half a second at this speed moves the vehicle about 30 points in x and 15 in y, so layers
    // left behind would miss the half point allowed below.
    world().bodyOf(*v)->setLinearVelocity(-60, 30);
    runtime.runFor(500);
    for (const auto& g : v->layers()) {
        EXPECT_NEAR(g->x(), v->x(), 0.5);
        EXPECT_NEAR(g->y(), v->y(), 0.5);
    }
    // Stopping drops the joints and removes the layers from the display, but the vehicle's list
    // still holds the groups, which is why they can be asked afterwards.
    v->gameObject_stop();
    EXPECT_TRUE(v->layerJoints().empty());
    EXPECT_TRUE(v->layers()[0]->removed());
}

TEST_F(VehicleTest, AnUnknownGameLayerStopsWithItsName) {
    try {
        Vehicle::create(Value(nk::Table::record({{"assets", "kEnemyFlyingFortress"}})));
        // FAIL returns from the test and does not throw, so the handler below sees only the error
        // from create.
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_NE(std::string(e.what()).find("enemyLayer"), std::string::npos) << e.what();
    }
}

class MagnetTest : public VehicleTest {
protected:
    // Probes at 75, 125 and 175 points from the vehicle; which the magnet holds.
    void SetUp() override {
        VehicleTest::SetUp();
        // A probe has radius 3, so the one at 75 is reached from 72 points on, the next from 122
        // and the last from 172. A magnet of 50 holds none, 100 the first, 150 the first two.
        for (double d : {75.0, 125.0, 175.0}) {
            auto p = toucher("kBodyPickup", 200 + d, 160, Constants::kMaskPickup, Constants::kMaskMagnet);
            auto count = std::make_shared<int>(0);
            // Began adds one and the end of the contact takes it away, so the count is 1 while the
            // magnet holds the probe and 0 otherwise. The listener and the vector share it.
            world().bodyOf(*p)->addCollisionListener([count](const nk::physics::CollisionEvent& e) {
                *count += e.phase == nk::physics::CollisionPhase::Began ? 1 : -1;
            });
            touching.push_back(count);
        }
    }
    // Steps the world before reading, so that a sensor changed just before has its contacts begun
    // or ended.
    std::vector<int> held() {
        step();
        step();
        std::vector<int> out;
        for (auto& c : touching) out.push_back(*c);
        return out;
    }
    std::vector<std::shared_ptr<int>> touching;
};

TEST_F(MagnetTest, TotalsAddToTheBaseAndTheSensorFollows) {
    auto v = started(nk::Table::record({{"assets", "kPlayer"}, {"magnetRadius", 50}, {"normalHp", 5}}));
    EXPECT_EQ(v->activeMagnet(), 50);
    EXPECT_EQ(held(), (std::vector<int>{0, 0, 0}));
    struct Step {
        double extra, total;
        std::vector<int> held;
    };
    // The extra is added to the base of 50, not to the previous total: after 50 + 50 = 100, an
    // extra of 100 gives 150 and not 200, and 0 returns to the base.
    for (const Step& s : {Step{50, 100, {1, 0, 0}}, Step{100, 150, {1, 1, 0}}, Step{0, 50, {0, 0, 0}}}) {
        v->updateMagnet(s.extra);
        EXPECT_EQ(v->activeMagnet(), s.total) << s.extra;
        EXPECT_EQ(held(), s.held) << s.extra;
    }
}

TEST_F(MagnetTest, AReviveDuringAMagnetComesBackAtTheBase) {
    auto v = started(nk::Table::record({{"assets", "kPlayer"}, {"magnetRadius", 50}, {"normalHp", 5}}));
    step();
    v->updateMagnet(100);
    EXPECT_EQ(held(), (std::vector<int>{1, 1, 0}));
    // Takes all 5 hit points; a dead vehicle's magnet must let go of both probes.
    v->modifyNormalHp(-5);
    EXPECT_FALSE(v->isAlive());
    EXPECT_EQ(held(), (std::vector<int>{0, 0, 0}));
    // Death hid the vehicle and starting it is not relied on to show it again, so the test does
    // both, as a revive would.
    v->setVisible(true);
    v->gameObject_start();
    // The extra of 100 from before the death is gone, while the joint and the full hit points are
    // back.
    EXPECT_EQ(v->activeMagnet(), 50);
    EXPECT_TRUE(v->magnetJoint());
    EXPECT_EQ(v->normalHp(), 5);
}

TEST_F(MagnetTest, ABaseOfZeroStaysTransparentAndNoBaseChangesNothing) {
    auto zero = started(nk::Table::record({{"assets", "kPlayer"}, {"magnetRadius", 0}}));
    // A base of 0 still creates the magnet, only inactive, so that a later extra can switch it on.
    // Without magnetRadius there is no magnet and updateMagnet has nothing to act on.
    ASSERT_TRUE(zero->magnet());
    EXPECT_FALSE(zero->activeMagnet());
    runtime.runFor(700);
    EXPECT_EQ(zero->magnet()->alpha(), 0);
    zero->updateMagnet(100);
    runtime.runFor(700);
    EXPECT_EQ(zero->magnet()->alpha(), 1);
    EXPECT_EQ(zero->activeMagnet(), 100);
    auto none = started(nk::Table::record({{"assets", "kPlayer"}}));
    none->updateMagnet(100);
    EXPECT_FALSE(none->magnet());
    EXPECT_FALSE(none->activeMagnet());
}

}  // namespace
