// Frames of a popup opening over a running level, after a real start-up:
// level 1 pushed as PLAY pushes it and touched once, then, over and over, the
// pause popup asked for as the pause button asks for it (the backdrop fades
// in, the popup grows and fades in for 400 ms), RESUME, and its 400 ms of
// closing. One frame is the runtime's frame plus the headless drawing of the
// stage; the frames timed are those of the opening after the one that
// pushed the popup (building a popup is not a steady frame).
//
// Then the heap allocations of those steady frames (target 0), apart from
// the frames that push the popup and close it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "GameStartup.hpp"

#include "Screens/ContentGame/Game.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::Table;
using nk::Value;

constexpr double kFrame = 1000.0 / 60;
constexpr int kOpeningFrames = 25;  // 400 ms and the frame that ends it
constexpr int kOpenings = 24;

struct PopupScene {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::shared_ptr<ContentGame::Game> game;

    PopupScene() {
        game = bench::startLevelOne(runtime, [](nk::Table&) {});
        NKNotification::defaultCenter().notify(Value(Table::list({"kInput", "began"})));
        game->player->invulnerable = true;
        for (int i = 0; i < 120; ++i) step();  // the level under way
    }
    ~PopupScene() { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }

    void step() {
        runtime.frame(kFrame);
        runtime.service<nk::Renderer>().draw();
    }
    void open() {
        NKNotification::defaultCenter().notify(Value(Table::list({"kPauseGame"})));
        step();
    }
    // RESUME, its closing, and a moment of the run going on again.
    void close() {
        if (auto pause = std::dynamic_pointer_cast<PopupPause::Pause>(Main::globalStack()->peekContent()))
            pause->resumeButtonEvent();
        for (int i = 0; i < kOpeningFrames + 5; ++i) step();
    }
};

void BM_PopupOpeningFrame(benchmark::State& state) {
    PopupScene scene;
    scene.open();
    scene.close();  // warm: the popup's modules, sheets and fonts loaded once
    using Clock = std::chrono::steady_clock;
    int frame = kOpeningFrames;
    for (auto _ : state) {
        if (frame == kOpeningFrames) {
            scene.close();
            scene.open();
            frame = 1;
        }
        auto start = Clock::now();
        scene.step();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++frame;
    }
}
BENCHMARK(BM_PopupOpeningFrame)->UseManualTime()->Iterations(kOpenings * (kOpeningFrames - 1))->Unit(benchmark::kMicrosecond);

void reportAllocations() {
    PopupScene scene;
    scene.open();
    scene.close();
    long long steady = 0, pushes = 0, frames = 0;
    for (int i = 0; i < kOpenings; ++i) {
        {
            testsupport::AllocationWindow window;
            scene.open();
            pushes += window.count();
        }
        for (int f = 1; f < kOpeningFrames; ++f, ++frames) {
            testsupport::AllocationWindow window;
            scene.step();
            steady += window.count();
        }
        scene.close();
    }
    std::printf("heap allocations in %lld frames of popups opening: %lld, %.2f per frame (target 0); "
                "%.0f in the frame that builds and pushes the popup\n",
                frames, steady, static_cast<double>(steady) / static_cast<double>(frames),
                static_cast<double>(pushes) / kOpenings);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportAllocations();
    return 0;
}
