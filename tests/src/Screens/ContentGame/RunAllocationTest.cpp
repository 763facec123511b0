// Level 1 in full swing, after a real start-up and a warm-up: enemies of every
// regular kind spawned through the waves manager as a wave spawns them, each
// one dropping a pick-up when it dies, coin swarms laid as the waves lay them,
// the helicopter invulnerable and firing with its drones, a special weapon and
// three more guns, so that hits, kills, collections and their HUD effects
// happen all the time.
// Ten seconds of it on the virtual clock, frames and drawing, are counted by
// the test binary's operator new.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Configs/LevelData.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/RunPools.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/display/Group.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::Table;
using nk::Value;

constexpr int kEnemies = 20, kCoins = 120;
constexpr int kSwarmColumns = 6, kSwarmRows = 4;
constexpr double kScrollTime = 1500;

// The tests' runtime without the mixer's history of requests, which the game
// never keeps; the drones' hover keeps time by the wall clock, fixed so that
// every run of the test is the same fight.
nk::RuntimeOptions runOptions() {
    auto options = nk::RuntimeOptions::forTests();
    options.audioHistory = false;
    options.wallClockStart = startuptest::localTime(2026, 3, 10, 14, 23, 37);
    return options;
}

class RunAllocation : public gametest::GameRunFixture {
protected:
    RunAllocation() : GameRunFixture(runOptions()) {}

    void SetUp() override {
        GameRunFixture::SetUp();
        auto level = level1();
        // One long wave whose every enemy drops a pick-up: the scene below is the wave.
        level->set("waves", LevelData::waves({{6000000, {"Nothing"}, 1, 200, 300, kScrollTime}}));
        Main::globalStack()->peekContent()->setVisible(false);
        game = push(level);
        ASSERT_TRUE(game);
        firstTouch();
        game->player->invulnerable = true;
        game->collectSpecialWeapon("kWeaponLaser", true);
        game->specialWeaponEvent("began");
        // Three more guns of the player's kind, so that enemies fall all the time.
        for (int i = 0; i < 3; ++i) {
            auto gun = ContentGame::Weapon::create(
                game->layers->get("bulletLayer").as<nk::Group>(), game->player,
                Value(Table::record({{"assets", "kWeaponMachineGun"}, {"bullet", "kBulletPlayerOrange1"}, {"damage", 1},
                                     {"shootDelay", 30}, {"bulletType", "player"}})),
                true);
            gun->unsilence();
            gun->gameObject_start();
            guns.push_back(gun);
        }
        mix = Table::record({{"enemyDistribution", Table::record({{"Jetpack", 1},
                                                                 {"ChopperSmall", 1},
                                                                 {"ChopperBig", 1},
                                                                 {"Tank", 1},
                                                                 {"Tower", 1}})}});
        // Pools that hold the scene, as a level's start stocks the enemies of its waves.
        game->wavesManager->stockEnemies(*ContentGame::SpawnDef::read(Value(mix)).enemyDistribution, kEnemies / 2);
    }

    nk::Group& layer(const char* name) { return *game->layers->get(name).as<nk::Group>(); }
    template <class T>
    int shown(const char* layerName) {
        int n = 0;
        for (const auto& c : layer(layerName).children()) n += dynamic_cast<T*>(c.get()) && c->isVisible() ? 1 : 0;
        return n;
    }
    // The wave's part: enemies and coin swarms for those that went, a few a frame.
    void replenish() {
        for (int i = 0, enemies = shown<ContentGame::Vehicle>("enemyLayer"); i < 2 && enemies < kEnemies; ++i, ++enemies) {
            game->wavesManager->spawnEnemy(mix, false);
            ++spawns;
        }
        if (shown<ContentGame::Pickup>("itemLayer") > kCoins - kSwarmColumns * kSwarmRows) return;
        const auto& s = NKScreenDimensions::screen();
        double y = s.screenTop + s.screenHeight * (0.2 + 0.6 * runtime.random());
        ContentGame::Coin::laySwarm([&] { return game->pools->swarmCoin(); }, s.screenRight + 20, y, kSwarmColumns,
                                    kSwarmRows, 20, [&](const std::shared_ptr<ContentGame::Pickup>& coin) {
                                        coin->start({Value(kScrollTime)});
                                        layer("itemLayer").insertAt(1, coin);
                                    });
    }
    void play(double ms) {
        auto& renderer = runtime.service<nk::Renderer>();
        for (double end = runtime.now() + ms; runtime.now() < end;) {
            replenish();
            runtime.frame(kFrameMs);
            renderer.draw();
        }
    }

    std::shared_ptr<ContentGame::Game> game;
    std::vector<std::shared_ptr<ContentGame::Weapon>> guns;
    nk::TablePtr mix;
    long spawns = 0;
};

TEST_F(RunAllocation, TenSecondsOfLevelOneInFullSwingAfterWarmUp) {
    play(30000);
    testsupport::AllocationWindow window;
    double scoreBefore = game->totalScore, coinsBefore = game->coins;
    long spawnsBefore = spawns;
    play(10000);
    long allocations = window.count();
    // The scene was what it should be: enemies shown, shot down and spawned again, coins shown and collected.
    EXPECT_GT(shown<ContentGame::Vehicle>("enemyLayer"), kEnemies / 2);
    EXPECT_GT(shown<ContentGame::Pickup>("itemLayer"), kCoins / 2);
    EXPECT_GT(spawns - spawnsBefore, 20);
    EXPECT_GT(game->totalScore, scoreBefore);
    EXPECT_GT(game->coins, coinsBefore);
    // Pick-ups' own moments (the magnet's body, the multiplier's banner, the
    // special weapon's bar), sounds looked up by long names and the score
    // counter gaining a digit included.
    EXPECT_EQ(allocations, 0);
}

}  // namespace
