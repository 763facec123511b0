// Building the hangar, the mission briefing, the home and the options after a
// real start-up, as the
// fade to black pushes them once it has covered the screen: the content's
// build and start with its first frame drawn (target <= 16 ms each, within
// the frame in which the fade turns black). Between builds the screen is
// popped and the stack left to settle, untimed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "Constants.hpp"
#include "Main.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/render/Renderer.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "support/LevelPush.hpp"

namespace {

using nk::Table;
using nk::Value;

constexpr double kFrame = 1000.0 / 60;

struct HomeScene {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    HomeScene() {
        registerModules(runtime.service<nk::ModuleLoader>());
        Main::run();
        auto homeAlone = [] {
            auto top = Main::globalStack()->peekContent();
            return Main::globalStack()->numContents() == 1 && top && top->typeName() == "contentHome";
        };
        for (int i = 0; i < 3000 && !homeAlone(); ++i) runtime.frame(kFrame);
        if (!homeAlone()) throw std::runtime_error("the home screen never came");
        NKSettings::write("firstPlay", Value(false));
    }
    ~HomeScene() { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }

    void step() {
        runtime.frame(kFrame);
        runtime.service<nk::Renderer>().draw();
    }
};

void buildScreen(benchmark::State& state, const char* path) {
    HomeScene scene;
    auto params = Value(Table::record({{"level", levelpush::levelRecord(1)}}));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Main::globalStack()->pushContentAndStart(Value(path), {params});
        scene.step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        Main::globalStack()->popContent();
        for (int i = 0; i < 20; ++i) scene.step();
    }
}

void BM_HangarBuild(benchmark::State& state) { buildScreen(state, Constants::hangarContentScriptFile); }
void BM_BriefingBuild(benchmark::State& state) { buildScreen(state, Constants::preGameContentScriptFile); }
void BM_HomeBuild(benchmark::State& state) { buildScreen(state, Constants::homeContentScriptFile); }
void BM_OptionsBuild(benchmark::State& state) { buildScreen(state, Constants::settingsContentScriptFile); }

BENCHMARK(BM_HangarBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BriefingBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionsBuild)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
