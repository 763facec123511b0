// The game content holds the level's sheets for its run: the first enemy and
// the first column of a wave, with none of their kind on screen before, decode
// no image (the enemies' sheet alone takes milliseconds to decode).
#include <gtest/gtest.h>

#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "engine/display/ImageFiles.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/StartupFixture.hpp"

namespace {

using ContentGame::Game;
using nk::Table;
using nk::Value;

class GameSheets : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        Main::run();
        auto homeAlone = [] {
            auto top = Main::globalStack()->peekContent();
            return Main::globalStack()->numContents() == 1 && top && top->typeName() == "contentHomePlaceholder";
        };
        for (int i = 0; i < 600 && !homeAlone(); ++i) run(50);
        ASSERT_TRUE(homeAlone());
        NKSettings::write("firstPlay", Value(false));
        auto config = NKRequire::require(LevelsManagerConfig::kModulePath).asTable();
        auto level = NKGameLevelsManager::Manager::create(config)->getLevelForIndex(1);
        game = std::dynamic_pointer_cast<Game>(Main::globalStack()->pushContentAndStart(
            Value(Constants::gameContentScriptFile), {Value(Table::record({{"level", level}}))}));
        ASSERT_TRUE(game);
        run(400);
    }
    void TearDown() override { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }
    void run(double ms) {
        double end = runtime.now() + ms;
        while (runtime.now() < end) runtime.frame(1000.0 / 60.0);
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

    std::shared_ptr<Game> game;
};

TEST_F(GameSheets, TheFirstEnemyAndColumnOfAWaveDecodeNoImage) {
    std::size_t before = decodes();
    oneOfEach();
    EXPECT_EQ(decodes(), before) << "the first of their kind";
    oneOfEach();
    EXPECT_EQ(decodes(), before) << "again, after none was on screen";
}

}  // namespace
