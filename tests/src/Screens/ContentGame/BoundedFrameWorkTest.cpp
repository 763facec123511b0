// A frame's work stays bounded whatever the tag container says. Level 1 is
// played to its win by an invulnerable helicopter on a simple autopilot over
// two containers, every enemy with one hit point (so the boss falls at once):
// every count at its upper bound, and every count (and the start factor and
// the scores) far beyond it. Each frame, the
// objects that appeared in the run's layers are counted (not timed): no frame
// may add more than the bound documented in docs/RUN_DATA.md ("A frame's
// bounded work"). The damaged container is reported, and the level plays.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include "NKConfig/NKTagsManagerConfig.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"
#include "support/CaseNames.hpp"

namespace {

namespace fs = std::filesystem;

// docs/RUN_DATA.md, "A frame's bounded work".
constexpr std::size_t kMaxObjectsPerFrame = 300;
constexpr double kPlayMs = 120000;
const char* const kEnemyTypes[] = {
    "kEnemyJetpack",     "kEnemyChopperSmall", "kEnemyMinionChopper",
    "kEnemyTower",       "kEnemyTank",         "kEnemyChopperBig",
    "kEnemyMegaChopper", "kEnemyMegaTank",     "kEnemyFlyingFortress"};

// Every enemy type with `coins` coins, `score` points and `weapons` weapons
// firing every `delay` ms, beside the run's groups given.
std::string container(const std::string& groups, double coins, double score, int weapons,
                      double delay) {
    std::string text = "{" + groups;
    for (const char* type : kEnemyTypes) {
        std::string list;
        for (int i = 0; i < weapons; ++i)
            list +=
                std::string(i ? ", " : "") +
                R"({"damage": 1, "bullet": "kBulletEnemy", "assets": "kWeaponEnemyTower", "shootDelay": )" +
                std::to_string(delay) + R"(, "aimed": true})";
        text += std::string(", \"") + type + "\": {\"coinsOnDeath\": " + std::to_string(coins) +
                ", \"score\": " + std::to_string(score) + ", \"normalHp\": 1, \"weapons\": [" +
                list + "]}";
    }
    return text + "}";
}

struct Data {
    const char* description;
    std::string container;
    bool damaged;
};

class BoundedFrameWork : public gametest::GameRunFixture,
                         public ::testing::WithParamInterface<Data> {
  protected:
    void SetUp() override {
        fs::path folder = runtime.directory(nk::Directory::Documents) / "TagContainers";
        fs::create_directories(folder);
        std::ofstream(folder / (std::string(NKTagsManagerConfig::kGoogleId) + ".json"))
            << GetParam().container;
        GameRunFixture::SetUp();
    }
    // The objects of the run's layers that were not there the frame before.
    std::size_t appeared() {
        std::unordered_set<const void*> now;
        std::size_t fresh = 0;
        for (const char* name : ContentGame::Game::kLayerNames) {
            auto layer = game->layers->get(name).as<nk::Group>();
            for (const auto& child : layer->children()) {
                now.insert(child.get());
                if (!seen.count(child.get())) ++fresh;
            }
        }
        seen = std::move(now);
        return fresh;
    }
    void finger(bool down) {
        if (down == pressed) return;
        pressed = down;
        const auto& screen = NKScreenDimensions::screen();
        runtime.service<nk::TouchInput>().touch(
            down ? nk::TouchPhase::Began : nk::TouchPhase::Ended, screen.centerX, screen.centerY);
    }

    std::shared_ptr<ContentGame::Game> game;
    std::unordered_set<const void*> seen;
    bool pressed = false;
};

TEST_P(BoundedFrameWork, NoFrameOfLevelOneAddsMoreThanTheDocumentedNumberOfObjects) {
    game = push(level1());
    ASSERT_TRUE(game);
    finger(true);
    runtime.frame(kFrameMs);
    ASSERT_TRUE(game->wavesManager->currentWave());
    game->player->invulnerable = true;
    appeared();

    std::size_t most = 0;
    const double start = runtime.now();
    while (runtime.now() - start < kPlayMs && topType() == "Game") {
        runtime.frame(kFrameMs);
        // Hovering about the centre line, as a thumb would hold it.
        finger(game->player->y() > NKScreenDimensions::screen().centerY);
        most = std::max(most, appeared());
        ASSERT_LE(most, kMaxObjectsPerFrame) << "at " << (runtime.now() - start) / 1000 << " s";
    }
    std::printf("%s: at most %zu objects in a frame; %d enemies killed, score %.0f\n",
                GetParam().description, most, game->killedEnemies, game->totalScore);
    EXPECT_TRUE(game->victory) << "level 1 played to its win (the boss has one hit point)";
    EXPECT_GT(game->killedEnemies, 0) << "kills threw their coins";
    EXPECT_TRUE(std::isfinite(game->player->x()));
    EXPECT_LE(game->totalScore, 100000.0 * (game->killedEnemies + game->savedSurvivors) * 2);
    EXPECT_EQ(runtime.console().contains("WARNING : CheckedNumber"), GetParam().damaged);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BoundedFrameWork,
    ::testing::Values(
        Data{
            "every count at its upper bound",
            container(
                R"("coin": {"kCoinColumnsMin": 8, "kCoinColumnsMax": 8, "kCoinRowsMin": 4, "kCoinRowsMax": 4},
                          "gem": {"kGemSpawnChance": 0})",
                100, 100000, 4, 100),
            false},
        Data{
            "every count far beyond it",
            container(
                R"("coin": {"kCoinColumnsMin": 10000, "kCoinColumnsMax": 10000, "kCoinRowsMin": 100, "kCoinRowsMax": 100},
                          "player": {"kPlayerStartXScreenWidthFactor": 1e308}, "survivor": {"kSurvivorScore": 1e308})",
                1e6, 1e308, 50, 0),
            true}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

}  // namespace
