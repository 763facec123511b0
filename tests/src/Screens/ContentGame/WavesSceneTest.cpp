// Level 1 played headless on the real runtime: its waves bring enemies,
// obstacle columns and coin swarms on screen, kept as a screenshot.
#include <gtest/gtest.h>

#include <filesystem>

#include "Configs/LevelsManagerConfig.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/Pickup.hpp"
#include "engine/render/Renderer.hpp"
#include "src/Screens/ContentGame/WavesFixture.hpp"

namespace {

using namespace ContentGame;

// Adds a count of what is visible to the player, used to wait for a moment worth a screenshot.
class WavesScene : public wavestest::WavesFixture {
protected:
    // Counts live objects of one type whose x lies strictly between the screen's edges. An object
    // whose x is outside does not count, even if part of it reaches into the picture.
    template <class T>
    int onScreen(const char* layerName) {
        int n = 0;
        for (const auto& child : layer(layerName)->children()) {
            auto o = std::dynamic_pointer_cast<T>(child);
            if (o && o->isAlive() && o->x() > screen().screenLeft && o->x() < screen().screenRight) ++n;
        }
        return n;
    }
};

TEST_F(WavesScene, LevelOnesWavesBringEnemiesColumnsAndCoinsOnScreen) {
    auto levels = NKRequire::require(LevelsManagerConfig::kModulePath)["levels"];
    auto first = levels[1].asTable();
    // The fixture's Desert background gives way to the level's own. This has to happen before
    // makeManager, which hands the current background to the manager.
    background->gameObject_stop();
    background->removeSelf();
    background = ScrollingBackground::create(first->get("background").asString());
    layer("backMostLayer")->insert(background);
    background->gameObject_start();
    hero->invulnerable = true;  // it stays in the picture
    makeManager(first);
    ContentGame::notifyIngame("scrollTimeChanged", {10000.0});
    manager->gameObject_start(hero);

    double start = runtime.now();
    int enemies = 0, columns = 0, coins = 0;
    // Enemies, columns and coins must be there in the same look, since each pass overwrites the
    // counts. After 60 s without such a moment the loop gives up and the checks below report the
    // last look.
    while (runtime.now() - start < 60000) {
        runtime.runFor(50);
        enemies = onScreen<Vehicle>("enemyLayer");
        columns = onScreen<Obstacle>("obstacleLayer");
        coins = onScreen<Pickup>("itemLayer");
        if (enemies >= 1 && columns >= 1 && coins >= 3) break;
    }
    EXPECT_GE(enemies, 1);
    EXPECT_GE(columns, 1);
    EXPECT_GE(coins, 3);
    EXPECT_GE(manager->currentWave()->get("index").asNumber(), 5);
    EXPECT_TRUE(hero->isAlive());

    auto file = std::filesystem::path(::testing::TempDir()) / "waves-level1.png";
    ASSERT_TRUE(runtime.service<nk::Renderer>().saveScreenshot(file));
    // A size above 1000 bytes rules out an empty file; the picture's content is not compared.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
