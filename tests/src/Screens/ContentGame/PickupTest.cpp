/*
 * Runs coins, gems and configured pick-ups against a player's helicopter on a simulated
 * battlefield and checks where they appear, how fast they drift and what collecting them sets off.
 * The fixture listens to the "kHudEffect" signal and keeps its arguments in a list, so a test can
 * read back which effects were shown, in what order and where. Pick-ups are created, placed in the
 * item layer and only then started, since a created one is not yet alive. The magnet tests add a
 * helicopter with a pull radius and watch the joint that drags a pick-up towards it.
 */
#include "Screens/ContentGame/Pickup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/PickupConfigs.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "src/Screens/ContentGame/RunFixture.hpp"

namespace {

using namespace ContentGame;
using nk::Value;

class PickupTest : public runtest::RunFixture {
protected:
    // The listener captures its own shared pointer to the list rather than the fixture, so the
    // list stays valid for as long as the listener is registered. The first argument is dropped,
    // which leaves the effect's name at index 0 and its coordinates from index 1 on.
    void SetUp() override {
        RunFixture::SetUp();
        effects = std::make_shared<std::vector<nk::Values>>();
        auto list = effects;
        NKNotification::defaultCenter().registerListener("kHudEffect", [list](const nk::Values& a) {
            list->emplace_back(a.begin() + 1, a.end());
            return nk::Values{};
        });
    }
    // Clears the list instead of resetting the pointer, because the listener shares the same
    // vector. It happens before the base tears down, so recorded arguments don't keep run objects
    // referenced through that.
    void TearDown() override {
        effects->clear();
        RunFixture::TearDown();
    }
    std::shared_ptr<Pickup> placed(std::shared_ptr<Pickup> p, double x, double y) {
        layer("itemLayer")->insert(p);
        p->setPosition(x, y);
        return p;
    }
    // A pick-up that stays when collected, counting its collections.
    std::shared_ptr<Pickup> staying(int& collected) {
        // Captures the caller's counter by reference, so the counter must outlive the pick-up. The
        // action only counts and never removes the pick-up, which lets a test touch the same one
        // again.
        auto action = nk::makeFunction([&collected](const nk::Values&) {
            ++collected;
            return nk::Values{};
        });
        return Pickup::create(Value(nk::Table::record({{"frames", "coin00"}, {"collectAction", action}})));
    }
    double vx(const Pickup& p) { return p.body()->linearVelocity().x; }
    // The horizontal speed of a factor of 1 at a scroll time.
    double unitSpeed(double scrollTime) { return 0.7 * screen().screenWidth / (scrollTime / 1000); }
    std::vector<std::string> effectNames() const {
        std::vector<std::string> names;
        for (const auto& e : *effects) names.push_back(e[0].asString(""));
        return names;
    }
    std::shared_ptr<std::vector<nk::Values>> effects;
};

// Row i of n lies at y + (i - (n - 1) / 2) * spacing. With y 100, two rows and spacing 15 that
// gives 92.5 and 107.5; with three rows it gives 85, 100 and 115. Columns are not centred: they
// start at x and run right, so three stand at 100, 115 and 130.
TEST_F(PickupTest, ASwarmPlacesItsColumnsFromXAndCentresItsRowsOnY) {
    struct Case {
        int columns, rows;
        std::vector<std::vector<nk::Point>> expected;
    };
    const Case cases[] = {
        {3, 2, {{{100, 92.5}, {115, 92.5}, {130, 92.5}}, {{100, 107.5}, {115, 107.5}, {130, 107.5}}}},
        {1, 1, {{{100, 100}}}},
        {1, 3, {{{100, 85}}, {{100, 100}}, {{100, 115}}}},
    };
    for (const Case& c : cases) {
        auto swarm = Coin::newSwarm(100, 100, c.columns, c.rows, 15);
        // The outer index is the row and the inner one the column. Both sizes are asserted before
        // indexing, since a wrong size would otherwise read past the end of the expected table.
        ASSERT_EQ(swarm.size(), c.expected.size());
        for (std::size_t i = 0; i < swarm.size(); ++i) {
            ASSERT_EQ(swarm[i].size(), c.expected[i].size());
            for (std::size_t j = 0; j < swarm[i].size(); ++j) {
                EXPECT_DOUBLE_EQ(swarm[i][j]->x(), c.expected[i][j].x) << c.columns << "x" << c.rows;
                EXPECT_DOUBLE_EQ(swarm[i][j]->y(), c.expected[i][j].y) << c.columns << "x" << c.rows;
                EXPECT_FALSE(swarm[i][j]->isAlive());
            }
        }
    }
}

// Four pick-ups live through the same scroll changes: a thrown coin, a swarm coin, a drop that
// draws its factor and one whose factor is fixed. Only the last two may change speed.
TEST_F(PickupTest, CoinsKeepTheirFirstSpeedAndOtherPickupsDrawAFactorAtEveryScrollChange) {
    auto thrown = placed(Coin::create(true), 300, 100);
    thrown->start();
    // The velocity is set by hand after the start, so any later scroll change that touched this
    // coin would show as a different value.
    thrown->body()->setLinearVelocity(-40, -120);
    auto swarmCoin = placed(Coin::create(), 300, 150);
    swarmCoin->start({1500.0});
    EXPECT_DOUBLE_EQ(swarmCoin->xScale(), 1);
    EXPECT_DOUBLE_EQ(swarmCoin->alpha(), 1);
    auto drop = placed(Pickup::create(Value(PickupConfigs::drop(2))), 300, 200);
    drop->start({1000.0, 0.0});
    // A fixed factor of 1 makes this one move at exactly the unit speed for each scroll time,
    // which checks the speed formula apart from the random draw.
    auto fixed = nk::Table::record({{"frames", "gem_pickup"}, {"fixedScrollFactor", 1},
                                    {"collectAction", PickupConfigs::drop(1)->get("collectAction")}});
    auto steady = placed(Pickup::create(Value(fixed)), 300, 250);
    steady->start({1000.0, 0.0});

    EXPECT_NEAR(vx(*swarmCoin), -unitSpeed(1500), 1e-3);
    // Dividing by the unit speed takes the scroll time out and leaves the factor. The sign is
    // turned because pick-ups move left: at 800 ms the unit speed is 0.875 screen widths per
    // second, so a factor of 0.6 shows as -0.525 widths.
    std::vector<double> factors{-vx(*drop) / unitSpeed(1000)};
    for (double t : {800.0, 1200.0, 600.0, 2000.0}) {
        ContentGame::notifyIngame("scrollTimeChanged", {t});
        factors.push_back(-vx(*drop) / unitSpeed(t));
        EXPECT_NEAR(vx(*steady), -unitSpeed(t), 1e-3) << t;
    }
    // Factors are drawn from 0.5 up to 0.75; the small margins only absorb rounding in the
    // velocity.
    for (double f : factors) {
        EXPECT_GE(f, 0.5 - 1e-6);
        EXPECT_LT(f, 0.75 + 1e-6);
    }
    EXPECT_NE(factors.front(), factors.back());
    EXPECT_NEAR(vx(*swarmCoin), -unitSpeed(1500), 1e-3);
    EXPECT_NEAR(thrown->body()->linearVelocity().x, -40, 1e-3);
    EXPECT_NEAR(thrown->body()->linearVelocity().y, -120, 1e-3);
}

TEST_F(PickupTest, UnusableConfigurationsBecomeTheFlamethrowerDrop) {
    // Borrowed from drop 3 so that an action passed through from a bad configuration would not
    // match the one of drop 1, which the fallback has to carry.
    auto action = PickupConfigs::drop(3)->get("collectAction");
    // In turn: no value, a string instead of a table, a number as frames, a frame list with a
    // number in it, and a table without a collect action. One bad part replaces the whole
    // configuration, so even the valid action of the third and fourth is dropped.
    const Value configs[] = {
        Value(),
        Value("pickup_laser"),
        Value(nk::Table::record({{"frames", 3}, {"collectAction", action}})),
        Value(nk::Table::record({{"frames", nk::Table::list({"coin00", 4})}, {"collectAction", action}})),
        Value(nk::Table::record({{"frames", "pickup_laser"}})),
    };
    for (const Value& c : configs) {
        auto p = Pickup::create(c);
        EXPECT_EQ(p->config()->get("frames"), Value("pickup_flamethrower")) << c.toString();
        EXPECT_EQ(p->config()->get("collectAction"), PickupConfigs::drop(1)->get("collectAction"));
    }
    // The same action with a usable frame name is kept as given, which shows that the cases above
    // fail for their one bad part.
    auto good = Pickup::create(Value(nk::Table::record({{"frames", "pickup_laser"}, {"collectAction", action}})));
    EXPECT_EQ(good->config()->get("frames"), Value("pickup_laser"));
    EXPECT_FALSE(good->isSprite());
    EXPECT_TRUE(Coin::create()->isSprite());
}

TEST_F(PickupTest, APickupTouchedTwiceIsCollectedOnce) {
    auto coins = record("coinCollected");
    auto helicopter = player(200, 160);
    int collected = 0;
    auto stays = placed(staying(collected), 400, 100);
    auto coin = placed(Coin::create(), 400, 160);
    stays->start({});
    coin->start({});
    // Each pass moves both onto the helicopter and then well away from it, so that the first
    // contact ends and the second pass begins a new one.
    for (int pass = 0; pass < 2; ++pass) {
        stays->setPosition(200, 160);
        coin->setPosition(200, 160);
        step(3);
        stays->setPosition(400, 100);
        // The coin is removed by its first collection, so it is not moved back out after that.
        if (!coin->removed()) coin->setPosition(400, 160);
        step(3);
    }
    // This pick-up is still there on the second pass, so the count of 1 comes from the pick-up
    // refusing a second collection and not from its removal.
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(coins->size(), 1u);
    EXPECT_TRUE(coin->removed());
    EXPECT_EQ(effectNames(), std::vector<std::string>{"kCoinCollected"});

    auto gems = record("gemCollected");
    auto gem = placed(Gem::create(), 200, 160);
    gem->start();
    step(3);
    EXPECT_EQ(gems->size(), 1u);
    EXPECT_TRUE(gem->removed());
    // The list still holds the coin's effect, so only the newest entry is looked at.
    EXPECT_EQ(effectNames().back(), "kGemCollected");
}

class PickupMagnetTest : public PickupTest {
protected:
    std::shared_ptr<Vehicle> magnetic(double x, double y) {
        return player(x, y, nk::Table::record({{"assets", "kPlayer"}, {"normalHp", 100}, {"magnetRadius", 80}}));
    }
};

// Both pick-ups stand 70 points from the helicopter, one to the right and one below, inside the
// magnet radius of 80 but too far to touch it. One dies between meeting the magnet and the frame
// that makes the joint.
TEST_F(PickupMagnetTest, APickupRemovedBeforeItsJointIsMadeGetsNone) {
    auto helicopter = magnetic(150, 160);
    int collected = 0;
    auto kept = placed(staying(collected), 220, 160);
    auto removed = placed(staying(collected), 150, 230);
    kept->start({});
    removed->start({});
    step();  // the magnet meets both; their joints are due on the next frame
    EXPECT_FALSE(kept->joint());
    removed->die();
    step();
    EXPECT_TRUE(kept->joint());
    EXPECT_FALSE(removed->joint());
    EXPECT_EQ(collected, 0);
}

// A hundred updates in five seconds is one every 50 ms. The target follows the helicopter until
// then and stays where it was last set. A pick-up that survives collection is needed, because it
// reaches the helicopter long before the updates run out.
TEST_F(PickupMagnetTest, AfterFiveSecondsThePullKeepsTheHundredthTarget) {
    auto helicopter = magnetic(150, 160);
    int collected = 0;
    auto p = placed(staying(collected), 220, 160);
    p->start({0.0, 0.0});
    step(2);
    ASSERT_TRUE(p->joint());
    EXPECT_DOUBLE_EQ(p->joint()->maxForce(), 10);
    EXPECT_DOUBLE_EQ(p->joint()->frequency(), 3);
    EXPECT_DOUBLE_EQ(p->joint()->dampingRatio(), 1);
    runtime.runFor(2000);
    // The move falls about two seconds in, while updates still run, so the target has to arrive at
    // the new place.
    helicopter->setPosition(120, 100);
    runtime.runFor(1000);
    EXPECT_NEAR(p->joint()->target().x, 120, 0.5);
    EXPECT_NEAR(p->joint()->target().y, 100, 0.5);
    runtime.runFor(2200);  // past the hundredth update
    // About 5200 ms have passed by now, so the target must stay at (120, 100) although the
    // helicopter has left it.
    helicopter->setPosition(130, 250);
    runtime.runFor(500);
    ASSERT_TRUE(p->joint());
    EXPECT_NEAR(p->joint()->target().x, 120, 0.5);
    EXPECT_NEAR(p->joint()->target().y, 100, 0.5);
    EXPECT_GE(collected, 1);  // pulled into the helicopter
}

TEST_F(PickupTest, EachDropPlaysItsPartShowsItsEffectsAndGoes) {
    // The repair item at its first level, as the catalogue gives it.
    auto levels = nk::Table::record({{"maxLevel", 1},
                                     {1, nk::Table::record({{"info", nk::Table::record({{"hpFactor", 0.25}})}})}});
    auto repairItem = nk::Table::record(
        {{"upgradable", Value(NKUpgradables::newUpgradable("kPowerupRepairUpgradable", levels))}});
    // The catalogue has to be in place before the repair drop is collected, as its healing comes
    // from the item's level information.
    runtime.setGlobal("GameItemsData",
                      Value(nk::Table::record({{"allItems", nk::Table::record({{"kPowerupRepair", repairItem}})}})));
    auto helicopter = player(150, 160);
    auto controller = PlayerNormalController::create(helicopter, nk::Table::make());
    PlayerVehicle::setController(*helicopter, controller);
    controller->start();
    auto multiplier = std::make_shared<std::vector<double>>();
    NKNotification::defaultCenter().registerDefinition(nk::Table::record(
        {{"kIngame", nk::Table::record({{"scoreMultiplier",
                                          nk::Table::record({{"started", nk::makeFunction([multiplier](const nk::Values& a) {
                                                                  multiplier->push_back(nk::arg(a, 1).asNumber());
                                                                  return nk::Values{};
                                                              })}})}})}}));
    struct Case {
        std::size_t drop;
        std::vector<std::string> effects;
        int magnets;
        std::vector<double> multipliers;
    };
    const Case cases[] = {
        {1, {"kPickupFlamethrowerCollected", "kDebris", "kSmokeFlamethrower"}, 0, {}},
        {2, {"kPickupLaserCollected", "kDebris", "kSmokeLaser"}, 0, {}},
        {3, {"kPickupMissileCollected", "kDebris", "kSmokeMissile"}, 0, {}},
        {4, {"kPickupSingularityCollected", "kDebris", "kSmokeSingularity"}, 0, {}},
        {5, {"kPickupRepairCollected", "kDebris", "kSmokeRepair"}, 0, {}},
        {6, {"kPickupMagnetCollected", "kDebris", "kSmokeMagnet"}, 1, {}},
        {7, {"kDebris", "kSmoke2x"}, 0, {2}},
    };
    for (const Case& c : cases) {
        effects->clear();
        multiplier->clear();
        // Ends the magnet of an earlier case, so the amount read below comes from this drop alone.
        controller->stopMagnetSpecial();
        // Starts each case at 50 of 100 hit points, leaving room for the repair to show: 50 + 100
        // * 0.25 = 75. The loop's last line restores full health for the next case.
        helicopter->modifyNormalHp(-50);
        auto p = placed(Pickup::create(Value(PickupConfigs::drop(c.drop))), 300, 80);
        p->start({1000.0, 0.0});
        // Calls the action directly with the pick-up and the helicopter, so no contact is needed
        // and the two can stand apart. That distance tells below which of them an effect was
        // placed at.
        p->config()->get("collectAction").asFunction()->fn({Value(p), Value(helicopter)});
        step();  // the magnet's 0 ms "collect"
        EXPECT_EQ(effectNames(), c.effects) << c.drop;
        EXPECT_EQ(controller->magnetAmount(), c.magnets) << c.drop;
        EXPECT_EQ(*multiplier, c.multipliers) << c.drop;
        EXPECT_TRUE(p->removed()) << c.drop;
        // The "Collected" effect appears at the helicopter's x and 10 points above its y of 160,
        // while the last effect, the smoke, uses the pick-up's x of 300. The multiplier drop has
        // no such effect and skips this check.
        if (!c.effects.empty() && c.effects.front().find("Collected") != std::string::npos) {
            EXPECT_DOUBLE_EQ(effects->front()[1].asNumber(), 150) << c.drop;
            EXPECT_DOUBLE_EQ(effects->front()[2].asNumber(), 150) << c.drop;
        }
        EXPECT_DOUBLE_EQ(effects->back()[1].asNumber(), 300) << c.drop;
        // Repair: 100 hit points x 0.25 at the first level of the repair item.
        EXPECT_DOUBLE_EQ(helicopter->normalHp(), c.drop == 5 ? 75 : 50) << c.drop;
        helicopter->setInitialHp();
    }
}

}  // namespace
