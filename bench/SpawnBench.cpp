// The waves' costs on the real runtime: one enemy spawned by the waves manager
// (its statistics read, vehicle, body, weapons and controller built and
// started; target 0.3 ms), the flying fortress with its layer groups (target
// 1 ms), and one roll call {"kIngame", "kEnemyPing"} answered by 50 enemy
// controllers (target 20 us). Each spawned enemy is stopped and removed
// outside the timed part; one enemy of the kind is kept throughout, as
// during a wave, so the sheets it draws from stay loaded (the sheet cache
// keeps a sheet only while something shows it).
//
// Then the first enemy and the first column of a wave in the real game (after
// a real start-up), with none of their kind on screen before: the game holds
// the level's sheets for its run, so neither decodes its sheet again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "GameStartup.hpp"

#include "Configs/LevelData.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/RunGroup.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

using namespace ContentGame;
using Clock = std::chrono::steady_clock;

// A run around a started waves manager in a long empty wave.
struct Run {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::TablePtr layers = nk::Table::make();
    std::shared_ptr<Despawner> despawner;
    std::shared_ptr<ScrollingBackground> background;
    std::shared_ptr<Vehicle> player;
    std::shared_ptr<WavesManager> manager;

    Run() {
        registerModules(runtime.service<nk::ModuleLoader>());
        for (const char* m : {"Constants", "config", "NKConfig", "Configs.ConfigConstants",
                              "Screens.ContentGame.ScreenGameConstants"})
            NKRequire::require(m);
        runtime.service<nk::physics::World>().start();
        for (const char* name : {"backMostLayer", "enemyLayer", "playerLayer", "bulletLayer", "itemLayer",
                                 "obstacleLayer", "frontMostLayer"})
            layers->set(name, nk::Value(std::static_pointer_cast<nk::DisplayObject>(nk::place(nullptr, nk::Group::create()))));
        despawner = Despawner::create();
        background = ScrollingBackground::create("Desert");
        nk::place(nullptr, background);
        despawner->gameObject_start();
        background->gameObject_start();
        player = Vehicle::create(nk::Value(nk::Table::record({{"assets", "kPlayer"}, {"normalHp", 100}})), layers);
        nk::place(nullptr, player);
        player->setPosition(-1000, -1000);
        player->gameObject_start();
        WavesManager::Params p;
        p.despawner = despawner;
        p.gameLayers = layers;
        p.background = background;
        p.level = nk::Table::record({{"index", 1}, {"waves", LevelData::waves({{600000, {"Nothing"}, 0.5, 200, 300, 1500}})}});
        p.player = player;
        p.bosses = {"kEnemyFlyingFortress", "kEnemyMegaTank", "kEnemyMegaChopper"};
        manager = WavesManager::create(std::move(p));
        manager->gameObject_start(player);
        runtime.runFor(20);
    }
    static nk::TablePtr only(const char* suffix) {
        return nk::Table::record({{"enemyDistribution", nk::Table::record({{suffix, 1}})}});
    }
    static void remove(const std::shared_ptr<Vehicle>& v) {
        v->gameObject_stop();
        if (!v->removed()) v->removeSelf();
    }
};

void spawnBench(benchmark::State& state, const char* suffix) {
    Run run;
    auto config = Run::only(suffix);
    // One of its kind is kept, as during a wave, so its sheets stay loaded.
    auto resident = run.manager->spawnEnemy(config, false);
    for (auto _ : state) {
        auto start = Clock::now();
        auto enemy = run.manager->spawnEnemy(config, false);
        auto end = Clock::now();
        benchmark::DoNotOptimize(enemy.get());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        Run::remove(enemy);
        run.runtime.runFor(1000.0 / 60);  // the world lets the removed bodies go
    }
    Run::remove(resident);
}

void BM_SpawnEnemy(benchmark::State& state) { spawnBench(state, "ChopperSmall"); }
void BM_SpawnFlyingFortress(benchmark::State& state) { spawnBench(state, "FlyingFortress"); }

void BM_PingFiftyControllers(benchmark::State& state) {
    Run run;
    std::vector<std::shared_ptr<Vehicle>> enemies;
    for (int i = 0; i < 50; ++i) enemies.push_back(run.manager->spawnEnemy(Run::only("Jetpack"), false));
    const nk::Value ping = ingameSignal("kEnemyPing");
    for (auto _ : state) {
        auto answers = NKNotification::defaultCenter().notify(ping);
        if (answers.size() != 50) state.SkipWithError("not every controller answered");
        benchmark::DoNotOptimize(answers.data());
    }
    for (const auto& e : enemies) Run::remove(e);
}

// Each iteration spawns one with none of its kind left, then takes it away and
// lets a second of the run pass, so whatever only it showed could go.
template <class Spawn>
void firstOfAWave(benchmark::State& state, Spawn spawn) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto game = bench::startLevelOne(runtime, [](nk::Table&) {});
    for (auto _ : state) {
        auto start = Clock::now();
        std::shared_ptr<RunGroup> spawned = spawn(*game);
        auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        spawned->gameObject_stop();
        if (!spawned->removed()) spawned->removeSelf();
        for (int i = 0; i < 60; ++i) runtime.frame(1000.0 / 60);
    }
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}});
}

void BM_FirstEnemyOfAWave(benchmark::State& state) {
    firstOfAWave(state, [](Game& game) -> std::shared_ptr<RunGroup> {
        return game.wavesManager->spawnEnemy(Run::only("ChopperSmall"), false);
    });
}

void BM_FirstColumnOfAWave(benchmark::State& state) {
    firstOfAWave(state, [](Game& game) -> std::shared_ptr<RunGroup> {
        Obstacle::Params params;
        params.gapSize = 200;
        params.despawner = game.despawner;
        params.scrollingBackground = game.background;
        auto column = Obstacle::create(params, game.layers->get("obstacleLayer").as<nk::Group>().get());
        column->gameObject_start();
        return column;
    });
}

}  // namespace

BENCHMARK(BM_FirstEnemyOfAWave)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstColumnOfAWave)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnEnemy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnFlyingFortress)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PingFiftyControllers)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
