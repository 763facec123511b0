// A lethal hit empties the life bar before the revive offer comes up: the
// last obstacle column the helicopter has points for, and a vehicle whose
// configuration names no collision damage. Level 1 on the real runtime.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/PopupRevive/PopupRevive.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

struct LethalHit {
    const char* name;
    std::function<void(ContentGame::Vehicle&)> hit;
};

const LethalHit kHits[] = {
    {"TheLastObstacleColumn", [](ContentGame::Vehicle& v) { v.modifyObstacleHp(-1); }},
    {"AVehicleWithoutCollisionDamage",
     [](ContentGame::Vehicle& v) { v.modifyNormalHp(-ContentGame::Vehicle::kLethalCollisionDamage); }},
};

class LethalHitRun : public gametest::GameRunFixture, public ::testing::WithParamInterface<LethalHit> {};

TEST_P(LethalHitRun, EmptiesTheLifeBarBeforeTheReviveOffer) {
    auto game = push(level1());
    ASSERT_TRUE(game && game->player);
    firstTouch();
    run(500);
    ASSERT_EQ(game->hud->playerLifeBar->value, 1);
    GetParam().hit(*game->player);
    EXPECT_EQ(game->player->normalHp(), 0);
    run(1600);
    ASSERT_TRUE(top<PopupRevive::Revive>()) << contents();
    const auto& bar = *game->hud->playerLifeBar;
    EXPECT_EQ(bar.value, 0);
    // The fill drawn, not only the value asked for, has gone.
    for (const auto& fill : bar.fillImages) EXPECT_LT(fill->xScale(), 0.01);
    shot((std::string("revive-offer-after-") + GetParam().name + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(Hits, LethalHitRun, ::testing::ValuesIn(kHits),
                         [](const ::testing::TestParamInfo<LethalHit>& info) { return std::string(info.param.name); });

}  // namespace
