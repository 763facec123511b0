// One frame with 10,000 armed timers of which none (or one) is due, beside
// the same frame of a runtime without timers plus a bare check of a heap of
// the same 10,000 due times, in the same iteration: the difference is what
// the timer layer adds to a frame.
#include <benchmark/benchmark.h>

#include <functional>
#include <queue>
#include <vector>

#include "PairedTiming.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/time/TimerService.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace {

constexpr int kTimers = 10000;

struct BarePeer {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::priority_queue<double, std::vector<double>, std::greater<>> due;
    double now = 0;
    BarePeer() {
        for (int i = 0; i < kTimers; ++i) due.push(1e12 + i);
    }
    void frame(bool oneDue) {
        runtime.frame(1);
        now += 1;
        if (oneDue) due.push(now);
        while (!due.empty() && due.top() <= now) due.pop();
    }
};

void FrameWithTenThousandTimers(benchmark::State& state) {
    const bool oneDue = state.range(0) != 0;
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<NKTimer::TimerHandlePtr> handles;
    for (int i = 0; i < kTimers; ++i) {
        handles.push_back(NKTimer::performWithDelay(1e12 + i, [](const NKPausableTimer::TimerEvent&) {}));
    }
    // Re-armed every frame.
    if (oneDue) handles.push_back(NKTimer::performWithDelay(1, [](const NKPausableTimer::TimerEvent&) {}, 0));
    BarePeer bare;
    bench::PairedTiming timing;
    for (auto _ : state) {
        timing.iteration(state, [&] { runtime.frame(1); }, [&] { bare.frame(oneDue); });
    }
    timing.report(state, "bare_frame_and_heap");
    state.counters["armed"] = static_cast<double>(runtime.service<nk::TimerService>().activeCount());
}
BENCHMARK(FrameWithTenThousandTimers)->Arg(0)->Arg(1)->ArgName("due")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
