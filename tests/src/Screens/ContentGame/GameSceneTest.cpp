// The run's screens as a player sees them, kept as screenshots in
// $TMPDIR/plumes-screens: hovering, fighting, the revive offer, the victory
// and the debriefing of a won level.
#include <gtest/gtest.h>

#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

class GameScene : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        level = level1();
        game = push(level);
        ASSERT_TRUE(game);
        run(100);
    }

    nk::TablePtr level;
    std::shared_ptr<ContentGame::Game> game;
};

TEST_F(GameScene, HoverFightAndTheReviveOffer) {
    shot("game-hover.png");
    firstTouch();
    run(6000);
    shot("game-fight.png");
    EXPECT_GT(game->totalEnemies, 0) << "the waves run";
    game->showRevivePopup();
    run(800);
    shot("game-revive.png");
    EXPECT_EQ(topType(), "popupRevive");
}

TEST_F(GameScene, TheVictoryThenTheDebriefingOfAWonLevel) {
    firstTouch();
    run(1000);
    game->finish(true);
    run(1200);
    shot("game-victory.png");
    EXPECT_TRUE(level->get("savedInfos")["complete"].asBool());
    for (int i = 0; i < 200 && topType() != "contentGameOver"; ++i) run(50);
    run(600);
    shot("game-debriefing.png");
    auto debriefing = top<ContentGameOver::GameOver>();
    ASSERT_TRUE(debriefing);
    EXPECT_TRUE(debriefing->params->get("won").asBool());
}

}  // namespace
