// The player's drones: the swarm's slots, the hover on the wall clock, the
// follow with its lag, and the helicopter's stop taking them along.
#include "Screens/ContentGame/SideVehicle.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "src/Screens/ContentGame/PlayerFixture.hpp"

namespace {

using namespace ContentGame;

class SideVehicleTest : public playertest::PlayerFixture {
protected:
    // The layer comes first because the helicopter is placed in it, and drones inserted later land
    // above it. Gravity is switched off so that the helicopter holds its height while the runtime
    // runs; the expected drone positions are measured from it.
    void SetUp() override {
        PlayerFixture::SetUp();
        layer = nk::place(nullptr, nk::Group::create());
        bullets = nk::place(nullptr, nk::Group::create());
        helicopter = player(layer.get());
        helicopter->gameObject_start();
        world().setGravity(0, 0);
    }
    // The drones of the side weapon's item with `amount` of them, in the player's layer.
    std::vector<std::shared_ptr<SideVehicle>> swarm(double amount) {
        // Copied because newSwarm writes slot values into the record it is given, which would
        // otherwise alter the level's own table.
        info = NKTable::copy(levelInfo("kSideWeaponDrones").asTable());
        info->set("amount", amount);
        list = SideVehicle::newSwarm(bullets, info);
        std::vector<std::shared_ptr<SideVehicle>> drones;
        // The list counts from 1, so its length is the last valid index.
        for (std::size_t i = 1; i <= list->length(); ++i) {
            auto d = list->get(static_cast<double>(i)).as<SideVehicle>();
            layer->insert(d);
            drones.push_back(d);
        }
        return drones;
    }
    // Sets the wall clock to `ms` into the hover's period.
    void hoverAt(double ms) { runtime.setWallTime((std::floor(runtime.wallTime() / 2) * 2000 + ms) / 1000); }
    // The drone's target relative to the helicopter, not where the drone is now. The drone must
    // have been started: without a helicopter getTargetPosition is empty and must not be
    // dereferenced.
    nk::Point offset(SideVehicle& d) {
        auto p = d.getTargetPosition();
        return {p->x - helicopter->x(), p->y - helicopter->y()};
    }

    nk::GroupPtr layer, bullets;
    std::shared_ptr<Vehicle> helicopter;
    // Both belong to the latest swarm() call; another call replaces them.
    nk::TablePtr info, list;
};

TEST_F(SideVehicleTest, TheSwarmFillsFourSlotsThenStacksOnTheCentreLine) {
    // Zero, negative and NaN amounts give no drones, a fraction is cut down (2.7 gives 2) and
    // infinity ends at 16.
    EXPECT_TRUE(swarm(0).empty());
    EXPECT_TRUE(swarm(-3).empty());
    EXPECT_TRUE(swarm(std::nan("")).empty());
    EXPECT_EQ(swarm(2.7).size(), 2u);
    EXPECT_EQ(swarm(INFINITY).size(), 16u) << "bounded";
    auto drones = swarm(5);
    ASSERT_EQ(drones.size(), 5u);
    // Columns are offsetX, offsetY and phase. The fifth drone no longer has a slot of its own and
    // gets zeros.
    const double slots[][3] = {{0, -30, 0}, {0, 30, 0.25}, {0, -60, 0.5}, {0, 60, 1}, {0, 0, 0}};
    for (std::size_t i = 0; i < drones.size(); ++i) {
        auto& c = *drones[i]->config();
        EXPECT_EQ(c.get("offsetX").asNumber(), slots[i][0]) << "drone " << i + 1;
        EXPECT_EQ(c.get("offsetY").asNumber(), slots[i][1]) << "drone " << i + 1;
        EXPECT_EQ(c.get("phase").asNumber(), slots[i][2]) << "drone " << i + 1;
        EXPECT_EQ(c.get("assets").asString(), "kSideWeaponDrones");
        EXPECT_EQ(c.get("weaponOffsets")["x"].asNumber(), 8);
        // Compares table identity: the record must hold the same config table as the drone, not an
        // equal copy.
        EXPECT_EQ(drones[i]->record().get("config").asTable(), drones[i]->config()) << "what the gun reads";
        EXPECT_EQ(drones[i]->sequence(), "loop");
        EXPECT_TRUE(drones[i]->isPlaying());
        EXPECT_FALSE(drones[i]->isAlive());
    }
    // newSwarm reuses this record for each slot, so the fifth drone's 0 remains, while the check
    // below shows that the drones have separate configs.
    EXPECT_EQ(info->get("offsetY").asNumber(), 0) << "the swarm's record keeps the last slot written";
    EXPECT_NE(drones[0]->config(), drones[1]->config());
    // The list does not keep them: their display group does.
    drones.clear();
    // With the vector cleared, removing the layer drops the last owners, and the list must then
    // count 0.
    layer->removeSelf();
    EXPECT_EQ(list->length(), 0u);
}

TEST_F(SideVehicleTest, TheHoverSwingsTenPointsEveryTwoSecondsWithDronesOneAndFourInStep) {
    auto drones = swarm(5);
    for (auto& d : drones) d->gameObject_start(helicopter);
    const double cx = helicopter->config()->get("centerOffsets")["x"].asNumber();
    const double cy = helicopter->config()->get("centerOffsets")["y"].asNumber();
    const struct {
        // Drone 2 at 500 ms: -5 cos(2 pi (0.25 + 0.25)) = 5. Drone 4's phase of 1 is a whole
        // period, so it swings exactly like drone 1.
        double at;
        double swing[5];  // - 5 cos(2 pi (t / 2000 + phase)) of each drone
    } clock[] = {{0, {-5, 0, 5, -5, -5}}, {500, {0, 5, 0, 0, 0}}, {1000, {5, 0, -5, 5, 5}}, {1500, {0, -5, 0, 0, 0}}};
    const double slotY[] = {-30, 30, -60, 60, 0};
    for (const auto& c : clock) {
        hoverAt(c.at);
        for (std::size_t i = 0; i < drones.size(); ++i) {
            nk::Point o = offset(*drones[i]);
            EXPECT_NEAR(o.x, cx, 1e-9);
            EXPECT_NEAR(o.y, slotY[i] + cy + c.swing[i], 1e-9) << "drone " << i + 1 << " at " << c.at << " ms";
        }
        // Equal swings cancel out, leaving the distance between the slots: 60 - (-30) = 90.
        EXPECT_NEAR(offset(*drones[3]).y - offset(*drones[0]).y, 90, 1e-9);
    }
}

TEST_F(SideVehicleTest, ADroneStartsOnItsSlotBehindTheHelicopterAndFollowsItWithALag) {
    auto drones = swarm(1);
    auto& drone = *drones[0];
    EXPECT_FALSE(drone.getTargetPosition());
    drone.gotoVehicle();  // without a helicopter: nothing
    ASSERT_EQ(layer->childAt(layer->numChildren()), drones[0]) << "made after the helicopter, above it";
    // At 500 ms the first drone's swing is 0, so it must start exactly 30 points above the
    // helicopter.
    hoverAt(500);
    drone.gameObject_start(helicopter);
    // Children count from 1 at the back, so index 1 is behind the helicopter.
    EXPECT_EQ(layer->childAt(1), drones[0]) << "sent behind the helicopter once";
    EXPECT_NEAR(drone.x(), helicopter->x(), 1e-9);
    EXPECT_NEAR(drone.y(), helicopter->y() - 30, 1e-9);
    // The helicopter climbs 100 points: the drone is behind it and catches up within a fraction of a second.
    helicopter->setY(helicopter->y() - 100);
    // The target is now 100 points higher; after 100 ms more than 40 of them must still be left.
    runtime.runFor(100);
    EXPECT_GT(drone.y() - (helicopter->y() - 30), 40);
    runtime.runFor(400);
    // 500 ms have run since the clock stood at 500, so the hover is at 1000 ms: -30 - 5 cos(pi) =
    // -25. The tolerance of 3 leaves room for the lag.
    EXPECT_NEAR(drone.y() - helicopter->y(), -30 - 5 * std::cos(2 * M_PI * (1000 / 2000.0)), 3);
}

TEST_F(SideVehicleTest, AFollowStepLastsLongerTheFurtherTheDroneIsFromTheHelicoptersOwnHeight) {
    auto drones = swarm(1);
    auto& drone = *drones[0];
    drone.gameObject_start(helicopter);
    // Without the repeating follow, the one gotoVehicle call below is all that moves the drone, so
    // its duration can be measured.
    drone.gameObject().stopTimer(nk::Value(SideVehicle::kFollowId));
    const struct {
        // The distance is taken to the helicopter's height, not to the slot: in the first case the
        // drone travels 130 points, but the time goes by 100. The times fit 20 * sqrt(distance)
        // with a minimum of 50 ms.
        double fromHelicopter, time;
    } cases[] = {{100, 200}, {400, 400}, {1, 50}, {0, 50}};
    for (const auto& c : cases) {
        hoverAt(500);  // no swing: the target is the slot, 30 points above
        drone.setPosition(helicopter->x(), helicopter->y() + c.fromHelicopter);
        const double from = drone.y(), to = helicopter->y() - 30;
        drone.gotoVehicle();
        // Halfway through the time the drone must be halfway along, and at the end on the target
        // taken when gotoVehicle was called, although the hover clock has moved on.
        runtime.runFor(c.time / 2);
        EXPECT_NEAR(drone.y(), (from + to) / 2, 0.01) << c.fromHelicopter;
        runtime.runFor(c.time / 2);
        EXPECT_NEAR(drone.y(), to, 0.01) << c.fromHelicopter;
    }
}

TEST_F(SideVehicleTest, TheHelicoptersStopStopsAndHidesItsDrones) {
    auto drones = swarm(2);
    // Registers the swarm with the helicopter; this is how die() below reaches the drones.
    PlayerVehicle::setSideVehicles(*helicopter, list);
    EXPECT_EQ(PlayerVehicle::sideVehicles(*helicopter).size(), 2u);
    for (auto& d : drones) d->gameObject_start(helicopter);
    helicopter->die();
    for (auto& d : drones) {
        EXPECT_FALSE(d->isAlive());
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->vehicle()) << "a stopped drone forgets the helicopter";
    }
    // Moving the helicopter after the stop must not pull the drone along, so the height is
    // compared exactly.
    double y = drones[0]->y();
    helicopter->setY(helicopter->y() + 50);
    runtime.runFor(300);
    EXPECT_EQ(drones[0]->y(), y);
}

}  // namespace
