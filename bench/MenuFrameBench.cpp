// Frames of the menus after a real start-up. First, a popup opening over a running level:
// level 1 pushed as PLAY pushes it and touched once, then, over and over, the
// pause popup asked for as the pause button asks for it (the backdrop fades
// in, the popup grows and fades in for 400 ms), RESUME, and its 400 ms of
// closing. One frame is the runtime's frame plus the headless drawing of the
// stage; the frames timed are those of the opening after the one that
// pushed the popup (building a popup is not a steady frame).
//
// Then the level map while a level unlocks: level 1 won with a medal, the
// map pushed as the debriefing's OK pushes it, and the frames of the level-2
// button's one-second "unlock" timed (the six buttons' skeletons, the
// selected loop, the counters and the map's touch lock), from the frame after
// the one that starts it to the one before it ends; then the map popped, the
// level locked again and the map pushed anew.
//
// Then the heap allocations of those steady frames (target 0), apart from
// the frames that push the popup and close it, and those that start and end
// the unlock.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "GameStartup.hpp"

#include "Constants.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentMap/ContentMap.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"
#include "support/CountingAllocator.hpp"
#include "support/MapArrival.hpp"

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

// Frames from the map's start to the unlock, and of the unlock ("unlock" lasts 1 s).
constexpr int kBeforeUnlock = 61;
constexpr int kUnlockFrames = 58;
constexpr int kUnlocks = 12;

struct MapScene {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::shared_ptr<ContentMap::Map> map;

    MapScene() {
        bench::startToHome(runtime);
        Main::globalStack()->popContent();
    }
    ~MapScene() { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }

    void step() {
        runtime.frame(kFrame);
        runtime.service<nk::Renderer>().draw();
    }
    // Level 1 won with its boss medal, level 2 locked; the map pushed and run
    // to the frame in which the unlock starts.
    void arrive() {
        if (map) {
            Main::globalStack()->popAllContents();
            map.reset();
        }
        map = maparrival::pushMapWithLevelTwoToUnlock();
        if (!map) throw std::runtime_error("the map did not start");
        // The map's touch is locked while it enters too: the unlock is the frame that selects level 2.
        for (int i = 0; i < kBeforeUnlock && map->selectedLevelIndex != 2; ++i) step();
        if (map->selectedLevelIndex != 2 || !NKTouchLocker::touchLock(*map))
            throw std::runtime_error("the level did not unlock");
    }
};

void BM_MapUnlockFrame(benchmark::State& state) {
    MapScene scene;
    scene.arrive();  // warm: the map's modules, sheets, skeleton and fonts loaded once
    using Clock = std::chrono::steady_clock;
    int frame = kUnlockFrames;
    for (auto _ : state) {
        if (frame == kUnlockFrames) {
            scene.arrive();
            scene.step();
            frame = 1;
        }
        auto start = Clock::now();
        scene.step();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ++frame;
    }
}
BENCHMARK(BM_MapUnlockFrame)->UseManualTime()->Iterations(kUnlocks * (kUnlockFrames - 1))->Unit(benchmark::kMicrosecond);

// The frames of an unlock that allocate are those in which something new
// shows (the unlocked look's first pictures, 450 ms in: the skeleton adapter
// makes a slot's image when the slot first shows that attachment); every
// other frame is steady (callbacks of completing animations included).
// Reported: the frames' total and, for the first unlock, when they come.
void reportMapAllocations() {
    MapScene scene;
    scene.arrive();
    long long frames = 0, eventAllocations = 0;
    std::string eventFrames;
    for (int i = 0; i < kUnlocks; ++i) {
        scene.arrive();
        scene.step();
        for (int f = 1; f < kUnlockFrames; ++f, ++frames) {
            testsupport::AllocationWindow window;
            scene.step();
            long count = window.count();
            if (count == 0) continue;
            if (i == 0) {
                char at[48];
                std::snprintf(at, sizeof at, " %.0f ms (%ld)", (f + 1) * kFrame, count);
                eventFrames += at;
            }
            eventAllocations += count;
        }
        if (!NKTouchLocker::touchLock(*scene.map)) throw std::runtime_error("the unlock ended early");
    }
    std::printf("heap allocations in %lld frames of a level unlocking on the map: %lld, %.2f per frame;"
                " frames that allocate, into the first unlock:%s\n",
                frames, eventAllocations, static_cast<double>(eventAllocations) / static_cast<double>(frames),
                eventFrames.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    reportAllocations();
    reportMapAllocations();
    return 0;
}
