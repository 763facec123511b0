// The game content holds the level's sheets for its run: the first enemy and
// the first column of a wave, with none of their kind on screen before, decode
// no image (the enemies' sheet alone takes milliseconds to decode).
#include <gtest/gtest.h>

#include "Screens/ContentGame/Obstacle.hpp"
#include "engine/display/ImageFiles.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;

class GameSheets : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        if (HasFatalFailure()) return;
        game = push(level1());
        ASSERT_TRUE(game);
    }
    std::size_t decodes() { return runtime.service<nk::ImageFiles>().decodes(); }
    // One enemy and one column, as a wave spawns them, taken away again after a second.
    void oneOfEach() {
        auto enemy = game->wavesManager->spawnEnemy(
            Table::record({{"enemyDistribution", Table::record({{"ChopperSmall", 1}})}}), false);
        ContentGame::Obstacle::Params params;
        params.gapSize = 200;
        params.despawner = game->despawner;
        params.scrollingBackground = game->background;
        auto column = ContentGame::Obstacle::create(params, game->layers->get("obstacleLayer").as<nk::Group>().get());
        column->gameObject_start();
        run(1000);
        for (const std::shared_ptr<ContentGame::RunGroup>& o : {std::static_pointer_cast<ContentGame::RunGroup>(enemy),
                                                               std::static_pointer_cast<ContentGame::RunGroup>(column)}) {
            o->gameObject_stop();
            if (!o->removed()) o->removeSelf();
        }
        run(1000);
    }

    std::shared_ptr<ContentGame::Game> game;
};

TEST_F(GameSheets, TheFirstEnemyAndColumnOfAWaveDecodeNoImage) {
    std::size_t before = decodes();
    oneOfEach();
    EXPECT_EQ(decodes(), before) << "the first of their kind";
    oneOfEach();
    EXPECT_EQ(decodes(), before) << "again, after none was on screen";
}

}  // namespace
