// The helicopter stays between the walls however it flies: level 1 on the
// real runtime, a finger held for 20 s and then 20 s without one, the body's
// position read after every frame. Hits are switched off (the helicopter is
// kept invulnerable) so that only the flight is looked at. The walls hold at
// any speed: they are thicker than a body can move in one step, and the
// simulation stops a dynamic body at a static one continuously.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "Screens/ItemUpgrades.hpp"
#include "engine/input/TouchInput.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

struct Flight {
    const char* name;
    bool highestUpgrades;  // every item at its highest level
    // Climbing and sinking gravity scales and dampings; 0 keeps the tunable's default.
    double upGravity, upDamping, downGravity, downDamping;
};

// The last flies at the simulation's top speed, the farthest a body can move
// in one step: climbing and sinking forces hundreds of times the defaults,
// without damping.
const Flight kFlights[] = {
    {"TheDefaults", false, 0, 0, 0, 0},
    {"EveryItemAtItsHighestLevel", true, 0, 0, 0, 0},
    {"AtTheSimulationsTopSpeed", true, -400, 1e-6, 400, 1e-6},
};

class PlayerFlightBounds : public gametest::GameRunFixture, public ::testing::WithParamInterface<Flight> {
protected:
    void tune(const char* key, double value) {
        if (value != 0) NKRequire::require(ScreenGameConstants::kModulePath).asTable()->set(key, value);
    }
    // Flies for `ms` and keeps the helicopter's highest and lowest y.
    void fly(ContentGame::Vehicle& player, double ms) {
        for (double t = 0; t < ms; t += kFrameMs) {
            player.invulnerable = true;
            run(kFrameMs);
            highest = std::min(highest, player.y());
            lowest = std::max(lowest, player.y());
            farthestRight = std::max(farthestRight, player.x());
            fastest = std::max(fastest, std::abs(player.body()->linearVelocity().y));
        }
    }
    double highest = 1e9, lowest = -1e9, farthestRight = -1e9;
    double fastest = 0;  // points per second
};

TEST_P(PlayerFlightBounds, HoldingThenLettingGoNeverLeavesTheScreen) {
    const Flight& f = GetParam();
    tune("kPlayerUpGravity", f.upGravity);
    tune("kPlayerUpDamping", f.upDamping);
    tune("kPlayerDownGravity", f.downGravity);
    tune("kPlayerDownDamping", f.downDamping);
    if (f.highestUpgrades) {
        ItemUpgrades::restoreLevels({{"kVehiclePlayer", 99}, {"kWeaponMachineGun", 99}, {"kSideWeaponDrones", 99},
                                     {"kPowerupMagnet", 99}, {"kPowerupRepair", 99}});
    }
    auto game = push(level1());
    ASSERT_TRUE(game && game->player);
    const auto& s = NKScreenDimensions::screen();
    auto& touches = runtime.service<nk::TouchInput>();
    touches.touch(nk::TouchPhase::Began, s.centerX, s.centerY, 1);
    fly(*game->player, 20000);
    EXPECT_GE(highest, s.screenTop) << "above the top wall while climbing";
    EXPECT_LT(highest, s.centerY - 100) << "the climb never reached the top";
    touches.touch(nk::TouchPhase::Ended, s.centerX, s.centerY, 1);
    fly(*game->player, 20000);
    EXPECT_GE(highest, s.screenTop) << "above the top wall";
    EXPECT_LE(lowest, s.screenBottom) << "below the bottom wall";
    EXPECT_GT(game->player->y(), s.centerY + 100) << "the sink never reached the bottom";
    // The walls span the left half: a helicopter pushed past it would fly off freely.
    EXPECT_LT(farthestRight, s.centerX) << "pushed past the walls' end";
    if (f.upGravity != 0) {
        EXPECT_GT(fastest * nk::physics::World::kStepSeconds, 0.95 * nk::physics::World::kFarthestStepPoints)
            << "the flight never reached the top speed";
    }
}

INSTANTIATE_TEST_SUITE_P(Flights, PlayerFlightBounds, ::testing::ValuesIn(kFlights),
                         [](const ::testing::TestParamInfo<Flight>& info) { return std::string(info.param.name); });

}  // namespace
