// The window's fixed step on a private X server: the game started and left on
// its home screen for 10 s of real time in a real window. Prints the displayed
// frames a second (target 60), the intervals between displayed frames (median
// and 99th percentile, target 16.7 ms), the frames run undrawn to catch up,
// and the process's CPU time in the first and the second half (target: the
// second no larger than the first).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "Main.hpp"
#include "engine/app/AppRun.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "tests/support/VirtualDisplay.hpp"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_WindowAtHome(benchmark::State& state) {
    testsupport::VirtualDisplay display;
    if (!testsupport::onPath("Xvfb") || !display.start()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    for (auto _ : state) {
        nk::RuntimeOptions options = nk::RuntimeOptions::forTests();
        options.headless = false;
        nk::Runtime runtime(options);
        registerModules(runtime.service<nk::ModuleLoader>());
        Main::run();
        using clock = std::chrono::steady_clock;
        std::vector<double> drawn;  // real ms of each displayed frame
        drawn.reserve(2000);
        std::uint64_t undrawn = 0;
        auto start = clock::now();
        double cpuAtStart = cpuSeconds(), cpuAtHalf = 0;
        runtime.addFrameHook(nk::FramePhase::Render, [&](const nk::FrameInfo& frame) {
            if (!frame.draws) {
                ++undrawn;
                return;
            }
            drawn.push_back(std::chrono::duration<double, std::milli>(clock::now() - start).count());
            if (cpuAtHalf == 0 && drawn.back() >= 5000) cpuAtHalf = cpuSeconds();
        });
        nk::AppRunSettings run;
        run.window = true;
        run.runForMs = 10000;
        nk::runApp(runtime, run);
        double cpuAtEnd = cpuSeconds();
        std::vector<double> intervals;
        for (std::size_t i = 1; i < drawn.size(); ++i) intervals.push_back(drawn[i] - drawn[i - 1]);
        std::sort(intervals.begin(), intervals.end());
        auto percentile = [&](double p) { return intervals.empty() ? 0 : intervals[static_cast<std::size_t>(p * (intervals.size() - 1))]; };
        double seconds = drawn.empty() ? 1 : drawn.back() / 1000;
        state.counters["displayed_per_s"] = drawn.size() / seconds;
        state.counters["interval_p50_ms"] = percentile(0.5);
        state.counters["interval_p99_ms"] = percentile(0.99);
        state.counters["undrawn_frames"] = static_cast<double>(undrawn);
        state.counters["cpu_first_5s"] = cpuAtHalf - cpuAtStart;
        state.counters["cpu_second_5s"] = cpuAtEnd - cpuAtHalf;
    }
}
BENCHMARK(BM_WindowAtHome)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
