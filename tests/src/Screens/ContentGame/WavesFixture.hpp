/*
 * Puts a waves manager on a prepared stage. SetUp starts the despawner and the background and
 * places the hero, a test turns wave rows into a level with level() and hands it to makeManager(),
 * which passes the same objects on. The manager's callbacks write into the shared events list, so
 * the order of its entries is the order of the calls. The manager does not run until the test
 * starts it.
 */
#pragma once
// A run around a waves manager: the layers, a started despawner and
// background, the player's helicopter, counting callbacks and levels made of
// typed wave rows.
#include <memory>
#include <vector>

#include "Configs/LevelData.hpp"
#include "Screens/ContentGame/EnemyController.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "src/Screens/ContentGame/RunFixture.hpp"

namespace wavestest {

class WavesFixture : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        despawner = ContentGame::Despawner::create();
        background = ContentGame::ScrollingBackground::create("Desert");
        layer("backMostLayer")->insert(background);
        despawner->gameObject_start();
        background->gameObject_start();
        world().setGravity(0, 9.8);
        // The hero stands a fifth of the way across the screen from its left edge, at mid-height.
        hero = player(screen().screenLeft + 0.2 * screen().screenWidth, screen().centerY);
    }
    void TearDown() override {
        // The manager is stopped and released before the base fixture is torn down, while the
        // layers it was given still exist. The check covers a test whose build threw, which leaves
        // the pointer null.
        if (manager) manager->gameObject_stop();
        manager.reset();
        RunFixture::TearDown();
    }
    // Rows become the level's waves, and the index is 1 whatever the rows are. The enemyModifiers
    // key is set only when modifiers are passed.
    static nk::TablePtr level(const std::vector<LevelData::Wave>& rows, nk::TablePtr modifiers = nullptr) {
        auto l = nk::Table::record({{"index", 1}, {"waves", LevelData::waves(rows)}});
        if (modifiers) l->set("enemyModifiers", nk::Value(modifiers));
        return l;
    }
    std::shared_ptr<ContentGame::WavesManager> makeManager(const nk::TablePtr& lvl) {
        ContentGame::WavesManager::Params p;
        p.despawner = despawner;
        p.gameLayers = layers;
        p.background = background;
        p.level = lvl;
        p.player = hero;
        p.bosses = {"kEnemyFlyingFortress", "kEnemyMegaTank", "kEnemyMegaChopper"};
        // The callbacks capture the fixture itself, so the manager must not call them after the
        // fixture is gone.
        p.callbacks.enemyCreation = [this] { events.push_back("enemyCreation"); };
        p.callbacks.bossCreation = [this] { events.push_back("bossCreation"); };
        p.callbacks.enemyKill = [this] { events.push_back("enemyKill"); };
        p.callbacks.bossKill = [this] { events.push_back("bossKill"); };
        manager = ContentGame::WavesManager::create(std::move(p));
        return manager;
    }
    // The enemies in the enemy layer that are still alive.
    std::vector<std::shared_ptr<ContentGame::Vehicle>> enemies() {
        std::vector<std::shared_ptr<ContentGame::Vehicle>> alive;
        for (const auto& child : layer("enemyLayer")->children()) {
            // Children that are not vehicles cast to null and are skipped.
            auto v = std::dynamic_pointer_cast<ContentGame::Vehicle>(child);
            if (v && v->isAlive()) alive.push_back(v);
        }
        return alive;
    }
    static std::shared_ptr<ContentGame::EnemyController> controllerOf(const ContentGame::Vehicle& v) {
        return const_cast<ContentGame::Vehicle&>(v).record().get("controller").as<ContentGame::EnemyController>();
    }

    std::shared_ptr<ContentGame::Despawner> despawner;
    std::shared_ptr<ContentGame::ScrollingBackground> background;
    std::shared_ptr<ContentGame::Vehicle> hero;
    std::shared_ptr<ContentGame::WavesManager> manager;
    std::vector<std::string> events;
};

}  // namespace wavestest
