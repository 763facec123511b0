/*
 * Checks how spawned enemies enter, hold or leave their post, die and throw what they carry, using
 * the real waves manager on a simulated clock. Most tests spawn through that manager, move the
 * clock on with runFor and then read the vehicle, its body, its touch joint and its first weapon.
 * The controller drives all of these, so a change to its timing shows up here as a wrong value at
 * a given millisecond. Tests of what a death throws also look at the item layer, the recorded
 * events and the state of the random generator. The orbit test needs no enemy and depends on the
 * wall clock alone.
 */
#include "Screens/ContentGame/EnemyController.hpp"

#include <gtest/gtest.h>

#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/RunTunables.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "src/Screens/ContentGame/WavesFixture.hpp"

namespace {

using namespace ContentGame;
using nk::Value;

// The inherited set-up has to run first, because the manager and the hero used here belong to the
// base fixture. The manager is started with the hero before any test spawns an enemy.
class EnemyControllerTest : public wavestest::WavesFixture {
protected:
    void SetUp() override {
        WavesFixture::SetUp();
        makeManager(level({{600000, {"Nothing"}, 0, 200, 300, 1500}}));
        manager->gameObject_start(hero);
        hero->setPosition(-1000, -1000);  // out of every enemy's way
    }
    // The chance is written to the current wave before each spawn, so a value from an earlier call
    // never carries over. With a single suffix in the distribution, no other type can be chosen.
    std::shared_ptr<Vehicle> spawn(const std::string& suffix, double chanceOfItem = 0) {
        manager->currentWave()->set("chanceOfItemEnemy", chanceOfItem);
        auto config = nk::Table::record({{"enemyDistribution", nk::Table::record({{suffix, 1}})}});
        return manager->spawnEnemy(config, false);
    }
    // Keeps the child order of the layer and skips children that are not pickups. The drop test
    // relies on that order, since it treats the last item apart from the coins.
    std::vector<std::shared_ptr<Pickup>> items() {
        std::vector<std::shared_ptr<Pickup>> found;
        for (const auto& child : layer("itemLayer")->children())
            if (auto p = std::dynamic_pointer_cast<Pickup>(child)) found.push_back(p);
        return found;
    }
    // Lists in these tables count from 1, so [1] is the first weapon.
    std::shared_ptr<Weapon> firstWeapon(Vehicle& v) { return v.record().get("weapons")[1].as<Weapon>(); }
    // A tunable changed takes effect when the run reads its tunables again, as a level's start does.
    void setTunable(const char* key, double value) {
        NKRequire::require("Screens.ContentGame.ScreenGameConstants").asTable()->set(key, value);
        readRunTunables();
    }
    // How many draws of the generator lie between `before` and now.
    std::size_t drawsSince(std::mt19937_64 before) {
        // Steps the copy forward one draw at a time until its state equals the runtime's
        // generator. After three draws the states differ at n = 0, 1 and 2, and 3 is returned. A
        // result of 1000 means that no match was found within the first 1000 states.
        for (std::size_t n = 0; n < 1000; ++n, before.discard(1))
            if (before == runtime.randomEngine()) return n;
        return 1000;
    }
};

// Checks each type twice: its state right after the spawn, then its weapon and invulnerability
// over two simulated seconds.
TEST_F(EnemyControllerTest, EachTypeEntersAtItsStartTowardsItsPostWithItsJointWeaponsAndInvulnerability) {
    const auto& s = screen();
    struct Case {
        const char* suffix;
        double yLow, yHigh;        // start y within [low, high), or exactly low when equal
        double postLow, postHigh;  // the target's x; none for the tower (both 0)
        // A maxForce of 0 marks a type that has no joint at all. The last two values are
        // milliseconds counted from the spawn.
        double maxForce, dampingRatio, weaponsAfter, invulnerableFor;
    };
    const Case cases[] = {
        {"ChopperSmall", s.screenTop + 40, s.screenBottom - 70, s.screenRight - 100, s.screenRight - 50, 100, 3, 700, 500},
        {"MinionChopper", s.screenTop + 130, s.screenBottom - 70, s.screenRight - 100, s.screenRight - 50, 100, 3, 700, 500},
        {"ChopperBig", s.screenTop + 55, s.screenBottom - 90, s.screenRight - 100, s.screenRight - 50, 100, 3, 600, 500},
        {"Jetpack", s.screenTop + 55, s.screenBottom - 50, s.screenRight - 100, s.screenRight - 50, 100, 3, 700, 500},
        {"Tank", s.screenBottom - 45, s.screenBottom - 45, s.screenRight - 150, s.screenRight - 150, 100, 8, 700, 500},
        {"Tower", s.screenBottom - 75, s.screenBottom - 75, 0, 0, 0, 0, 1000, 500},
        {"MegaChopper", s.centerY, s.centerY, s.screenRight - 80, s.screenRight - 80, 100, 10, 700, 1000},
        {"MegaTank", s.screenBottom - 55, s.screenBottom - 55, s.screenRight - 160, s.screenRight - 160, 200, 25, 1500, 1000},
        {"FlyingFortress", s.centerY - 2, s.centerY - 2, s.screenRight - 223, s.screenRight - 223, 100, 40, 1900, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        auto enemy = spawn(c.suffix);
        auto controller = controllerOf(*enemy);
        ASSERT_TRUE(controller);
        // The fortress starts 223 beyond the right edge and its post lies 223 inside it, so its
        // start does not depend on its content width as the others' do.
        double startX = std::string(c.suffix) == "FlyingFortress" ? s.screenRight + 223 : s.screenRight + enemy->contentWidth();
        EXPECT_DOUBLE_EQ(enemy->x(), startX);
        // The groups a vehicle keeps in other layers must start at the same x, or its parts would
        // enter apart.
        for (const auto& group : enemy->layers()) EXPECT_DOUBLE_EQ(group->x(), startX);
        // Equal bounds stand for a fixed height. Otherwise the height is drawn from a range whose
        // upper end is excluded.
        if (c.yLow == c.yHigh) { EXPECT_DOUBLE_EQ(enemy->y(), c.yLow); }
        else {
            EXPECT_GE(enemy->y(), c.yLow);
            EXPECT_LT(enemy->y(), c.yHigh);
        }
        EXPECT_TRUE(enemy->body()->isSensor());
        EXPECT_NEAR(enemy->body()->linearDamping(), kValue("kEnemyDamping"), 1e-6);
        if (c.maxForce == 0) {
            EXPECT_FALSE(controller->joint());
        } else {
            auto joint = controller->joint();
            ASSERT_TRUE(joint);
            EXPECT_GE(joint->target().x, c.postLow - 1e-3);
            EXPECT_LE(joint->target().x, c.postHigh + 1e-3);
            // The target shares the enemy's height, so the joint draws it level across the screen
            // to its post.
            EXPECT_NEAR(joint->target().y, enemy->y(), 1e-3);
            EXPECT_NEAR(joint->maxForce(), c.maxForce, 1e-3);
            EXPECT_DOUBLE_EQ(joint->frequency(), 5);
            EXPECT_DOUBLE_EQ(joint->dampingRatio(), c.dampingRatio);
        }
        auto weapon = firstWeapon(*enemy);
        ASSERT_TRUE(weapon);
        EXPECT_TRUE(enemy->invulnerable);
        // The clock has not been run since the spawn, so times measured from t0 are times since
        // the entry.
        double t0 = runtime.now();
        bool armedLate = false, vulnerableLate = false;
        // Two seconds cover the slowest case, the fortress, whose weapons must be active by 1920
        // ms.
        while (runtime.now() - t0 < 2000) {
            runtime.runFor(5);
            double t = runtime.now() - t0;
            // Both flags catch a switch that comes too early as well as one too late. With
            // weaponsAfter at 700, an active weapon before 700 ms fails and so does an inactive
            // one after 720 ms; in between either state passes, which leaves room for the clock's
            // steps.
            if (weapon->active() && t < c.weaponsAfter) armedLate = true;
            if (!weapon->active() && t > c.weaponsAfter + 20) armedLate = true;
            if (!enemy->invulnerable && t < c.invulnerableFor) vulnerableLate = true;
            if (enemy->invulnerable && t > c.invulnerableFor + 20) vulnerableLate = true;
        }
        EXPECT_FALSE(armedLate);
        EXPECT_FALSE(vulnerableLate);
        controller->gameObject_stop();
        EXPECT_FALSE(weapon->active());
        EXPECT_FALSE(controller->joint());
    }
}

TEST_F(EnemyControllerTest, OrdinaryEnemiesLeaveAfterTheirEntryTheTankWithAWeakerPush) {
    auto chopper = spawn("ChopperSmall");
    auto tank = spawn("Tank");
    // The joint is still there at 1490 ms and gone at 1510 ms, which pins the departure to that
    // window of 20 ms.
    runtime.runFor(1490);
    EXPECT_TRUE(controllerOf(*chopper)->joint());
    runtime.runFor(20);
    EXPECT_FALSE(controllerOf(*chopper)->joint());
    EXPECT_FALSE(controllerOf(*tank)->joint());
    EXPECT_TRUE(chopper->record().get("joint").isNil());
    double chopperX = chopper->x(), tankX = tank->x();
    runtime.runFor(600);
    // Leftward travel counts as positive. The tank's run is checked to be above zero first,
    // because two runs to the right would also give a positive ratio.
    double chopperRun = chopperX - chopper->x(), tankRun = tankX - tank->x();
    EXPECT_GT(tankRun, 0);
    EXPECT_NEAR(tankRun / chopperRun, 0.6, 0.12);
    auto controller = controllerOf(*chopper);
    std::size_t joints = world().jointCount();
    controller->gameObject_stop();  // finds no joint to remove
    EXPECT_EQ(world().jointCount(), joints);
}

// The tower has no joint to pull it, so the background's speed is what moves it.
TEST_F(EnemyControllerTest, ATowerAtSpeedZeroStandsStillUntilASpeedIsAnnounced) {
    // A background that has had no scroll time: its speed is none.
    auto still = ScrollingBackground::create("Desert");
    layer("backMostLayer")->insert(still);
    manager->gameObject_stop();
    WavesManager::Params params;
    params.despawner = despawner;
    params.gameLayers = layers;
    params.background = still;
    params.level = level({{600000, {"Nothing"}, 0, 200, 300, 1500}});
    params.player = hero;
    manager = WavesManager::create(std::move(params));
    auto tower =
        manager->spawnEnemy(nk::Table::record({{"enemyDistribution", nk::Table::record({{"Tower", 1}})}}), false);
    double x0 = tower->x();
    runtime.runFor(2000);
    EXPECT_NEAR(tower->x(), x0, 2);
    // The tower is already standing when the speed is announced. At 0.2 per millisecond, 1000 ms
    // carry it 200 to the left.
    ContentGame::notifyIngame("scrollingBackgroundSpeedChanged", {0.2});
    double x1 = tower->x();
    runtime.runFor(1000);
    EXPECT_NEAR(x1 - tower->x(), 200, 5);
}

TEST_F(EnemyControllerTest, ABossAtItsPostNeverLeaves) {
    auto boss = spawn("MegaChopper");
    // Ordinary enemies are let go around 1500 ms, so ten seconds would expose a boss that leaves
    // too.
    runtime.runFor(10000);
    EXPECT_TRUE(boss->isAlive());
    ASSERT_TRUE(controllerOf(*boss)->joint());
    EXPECT_NEAR(boss->x(), screen().screenRight - 80, 30);
    EXPECT_FALSE(controllerOf(*boss)->gameObject().timer(Value("enemyOut")));
    EXPECT_TRUE(WavesManager::anyEnemyAlive());
}

TEST_F(EnemyControllerTest, AnEnemyTakenByTheDespawnerThrowsNothingAndIsNotCounted) {
    // With a chance of 1 a kill would drop a pickup, which gives the empty item layer below its
    // meaning.
    auto enemy = spawn("Jetpack", 1);
    runtime.runFor(100);
    EXPECT_TRUE(WavesManager::anyEnemyAlive());
    // Without this the joint would go on pulling the enemy back towards its post.
    controllerOf(*enemy)->removeTouchJoint();
    enemy->setPosition(despawner->left - 30, screen().centerY);
    step(3);
    EXPECT_FALSE(enemy->isAlive());
    EXPECT_FALSE(WavesManager::anyEnemyAlive());
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(std::count(events.begin(), events.end(), "enemyKill"), 0);
}

TEST_F(EnemyControllerTest, ADestroyedEnemyDropsItsPickupAndThrowsItsCoinsOrOneGem) {
    auto enemy = spawn("Jetpack", 1);
    // The Jetpack's invulnerability ends at 500 ms, so it dies here as a vulnerable enemy.
    runtime.runFor(600);
    double coins = enemy->config()->get("coinsOnDeath").asNumber();
    ASSERT_GE(coins, 2);
    enemy->die();
    auto thrown = items();
    // The extra one is the dropped pickup: two coins make three items. It is the layer's last
    // child, so the loop below stops one short of the end.
    ASSERT_EQ(thrown.size(), static_cast<std::size_t>(coins) + 1);
    auto drop = layer("itemLayer")->children().back();
    EXPECT_TRUE(std::dynamic_pointer_cast<Pickup>(drop)->isAlive());
    for (std::size_t i = 0; i + 1 < thrown.size(); ++i) {
        EXPECT_EQ(thrown[i]->config()->get("frames")[1], Value("coin00"));
        EXPECT_DOUBLE_EQ(thrown[i]->body()->gravityScale(), 1);
        EXPECT_LT(thrown[i]->body()->linearVelocity().y, 0);  // thrown upwards
        EXPECT_LT(thrown[i]->body()->linearVelocity().x, 0);  // towards the player's column
    }
    EXPECT_EQ(events.back(), "enemyKill");

    setTunable("kGemSpawnChance", 1);
    // Spawned with the default chance of 0, so no dropped pickup joins the gem in the count.
    auto rich = spawn("Tank");
    rich->config()->set("coinsOnDeath", 3);
    // Clears the first enemy's coins and pickup, which would otherwise be counted with the gem.
    layer("itemLayer")->clear();
    rich->die();
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(items()[0]->config()->get("frames"), Value("gem_pickup"));
}

TEST_F(EnemyControllerTest, AThrowFromTooLowGivesUpAfterElevenDraws) {
    setTunable("kGemSpawnChance", 0);
    auto draws = [&](double y, int coins) {
        auto enemy = spawn("ChopperSmall");
        enemy->config()->set("coinsOnDeath", coins);
        controllerOf(*enemy)->removeTouchJoint();
        enemy->setPosition(300, y);
        layer("itemLayer")->clear();
        // The generator is copied after the spawn and the move, so only the draws made by die()
        // are counted.
        auto before = runtime.randomEngine();
        enemy->die();
        return std::make_pair(drawsSince(before), items().size());
    };
    // From mid-screen the same throw succeeds, which shows that the height alone makes the next
    // two fail.
    EXPECT_EQ(draws(screen().centerY, 1).second, 1u);
    auto [one, oneItems] = draws(screen().screenBottom + 60, 1);
    auto [two, twoItems] = draws(screen().screenBottom + 60, 2);
    EXPECT_EQ(oneItems, 0u);
    EXPECT_EQ(twoItems, 0u);
    // Each failed throw draws its start (two) and eleven speeds.
    EXPECT_EQ(two - one, 2u + 11u);
}

TEST_F(EnemyControllerTest, OrbitsFollowTheWallClock) {
    // Wall time is in seconds and the period in milliseconds: 1000 s is exactly 500 rounds of 2000
    // ms, so an orbit with offset 0 stands at its start.
    runtime.setWallTime(1000.0);
    auto clockwise = EnemyController::makeOrbit(5, 7, 10, 100, 2000, true, 0);
    auto counter = EnemyController::makeOrbit(5, 7, 10, 100, 2000, false, 0.25);
    EXPECT_NEAR(clockwise().x, 5, 1e-9);
    // y grows downwards, so 7 - 100 is the top of the ellipse. The offset is a share of a round,
    // and 0.25 puts the other orbit at its right end, 5 + 10.
    EXPECT_NEAR(clockwise().y, 7 - 100, 1e-9);
    EXPECT_NEAR(counter().x, 15, 1e-9);
    EXPECT_NEAR(counter().y, 7, 1e-9);
    runtime.setWallTime(1000.5);  // a quarter round on
    EXPECT_NEAR(clockwise().x, 15, 1e-9);
    EXPECT_NEAR(clockwise().y, 7, 1e-9);
}

}  // namespace
