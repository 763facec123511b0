// Building the level map, the hangar, the mission briefing, the debriefing,
// the home and the options after a real start-up, as the
// fade to black pushes them once it has covered the screen: the content's
// build and start with its first frame drawn (target <= 16 ms each, within
// the frame in which the fade turns black). Between builds the screen is
// popped (under the fade it pushed) and the stack left to settle, untimed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "Constants.hpp"
#include "GameStartup.hpp"
#include "Main.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/render/Renderer.hpp"
#include "support/LevelPush.hpp"

namespace {

using nk::Table;
using nk::Value;

constexpr double kFrame = 1000.0 / 60;

struct HomeScene {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    HomeScene() { bench::startToHome(runtime); }
    ~HomeScene() { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }

    void step() {
        runtime.frame(kFrame);
        runtime.service<nk::Renderer>().draw();
    }
};

// `makeParams` is asked once the start-up has run: level records need its runtime.
void buildScreen(benchmark::State& state, const char* path, const std::function<Value()>& makeParams) {
    HomeScene scene;
    Value given = makeParams();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto screen = Main::globalStack()->pushContentAndStart(Value(path), {given});
        scene.step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // The screen, not its fade from black on top, which leaves by itself.
        Main::globalStack()->popContentAtIndex(Main::globalStack()->getIndexOfContent(screen.get()));
        for (int i = 0; i < 20; ++i) scene.step();
    }
}

Value levelParams() { return Value(Table::record({{"level", levelpush::levelRecord(1)}})); }

void BM_HangarBuild(benchmark::State& state) { buildScreen(state, Constants::hangarContentScriptFile, levelParams); }
void BM_BriefingBuild(benchmark::State& state) { buildScreen(state, Constants::preGameContentScriptFile, levelParams); }
// The map as the debriefing of level 1 pushes it.
void BM_MapBuild(benchmark::State& state) {
    buildScreen(state, Constants::mapContentScriptFile, [] { return Value(Table::record({{"lastLevelIndex", 1}})); });
}

// The debriefing of a lost level 1, as the game content leaves its parameters.
void BM_DebriefingBuild(benchmark::State& state) {
    buildScreen(state, Constants::gameOverContentScriptFile, [] {
        auto medals = Table::record({{"bosses", false}, {"survivors", false}, {"enemies", false}});
        return Value(Table::record({{"scores", Table::record({{"enemies", 900}, {"bosses", 0}, {"survivors", 200}})},
                                    {"totalScore", 1100}, {"previousHighScore", 0}, {"currentHighScore", 1100},
                                    {"level", levelpush::levelRecord(1)}, {"won", false}, {"medals", medals}}));
    });
}

void BM_HomeBuild(benchmark::State& state) {
    buildScreen(state, Constants::homeContentScriptFile, [] { return Value(); });
}
void BM_OptionsBuild(benchmark::State& state) {
    buildScreen(state, Constants::settingsContentScriptFile, [] { return Value(); });
}

BENCHMARK(BM_HangarBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BriefingBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionsBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DebriefingBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
