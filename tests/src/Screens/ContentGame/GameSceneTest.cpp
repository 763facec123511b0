// The run's screens as a player sees them, kept as screenshots in
// $TMPDIR/plumes-screens: hovering, fighting, the revive offer, the victory
// and the debriefing of a won level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/StartupFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

class GameScene : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        Main::run();
        // The loading content, then the home screen alone on the stack.
        auto homeAlone = [] {
            auto top = Main::globalStack()->peekContent();
            return Main::globalStack()->numContents() == 1 && top && top->typeName() == "contentHomePlaceholder";
        };
        for (int i = 0; i < 600 && !homeAlone(); ++i) run(50);
        ASSERT_TRUE(homeAlone());
        NKSettings::write("firstPlay", Value(false));
        auto config = NKRequire::require(LevelsManagerConfig::kModulePath).asTable();
        level = NKGameLevelsManager::Manager::create(config)->getLevelForIndex(1);
        game = std::dynamic_pointer_cast<ContentGame::Game>(Main::globalStack()->pushContentAndStart(
            Value(Constants::gameContentScriptFile), {Value(Table::record({{"level", level}}))}));
        ASSERT_TRUE(game);
        run(400);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }
    void run(double ms) {
        double end = runtime.now() + ms;
        while (runtime.now() < end) runtime.frame(1000.0 / 60.0);
    }
    void shot(const char* name) { EXPECT_TRUE(runtime.service<nk::Renderer>().saveScreenshot(dir / name)); }

    std::filesystem::path dir = std::filesystem::temp_directory_path() / "plumes-screens";
    nk::TablePtr level;
    std::shared_ptr<ContentGame::Game> game;
};

TEST_F(GameScene, HoverFightAndTheReviveOffer) {
    shot("game-hover.png");
    NKNotification::defaultCenter().notify(Value(Table::list({"kInput", "began"})));
    run(6000);
    shot("game-fight.png");
    EXPECT_GT(game->totalEnemies, 0) << "the waves run";
    game->showRevivePopup();
    run(800);
    shot("game-revive.png");
    EXPECT_EQ(Main::globalStack()->peekContent()->typeName(), "popupRevive");
}

TEST_F(GameScene, TheVictoryThenTheDebriefingOfAWonLevel) {
    NKNotification::defaultCenter().notify(Value(Table::list({"kInput", "began"})));
    run(1000);
    game->finish(true);
    run(1200);
    shot("game-victory.png");
    EXPECT_TRUE(level->get("savedInfos")["complete"].asBool());
    for (int i = 0; i < 200 && Main::globalStack()->peekContent()->typeName() != "contentGameOver"; ++i) run(50);
    run(600);
    shot("game-debriefing.png");
    auto debriefing = std::dynamic_pointer_cast<ContentGameOver::GameOver>(Main::globalStack()->peekContent());
    ASSERT_TRUE(debriefing);
    EXPECT_TRUE(debriefing->params->get("won").asBool());
}

}  // namespace
