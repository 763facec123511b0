// One frame with 10,000 armed timers of which none is due.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKTimer.hpp"

namespace {

void FrameWithTenThousandTimersNoneDue(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<NKTimer::TimerHandlePtr> handles;
    for (int i = 0; i < 10000; ++i) {
        handles.push_back(NKTimer::performWithDelay(1e12 + i, [](const NKPausableTimer::TimerEvent&) {}));
    }
    for (auto _ : state) runtime.frame(1);
    state.counters["armed"] = static_cast<double>(runtime.service<nk::TimerService>().activeCount());
}
BENCHMARK(FrameWithTenThousandTimersNoneDue)->Unit(benchmark::kMicrosecond);

// For comparison: the same frame with one due timer re-armed every frame.
void FrameWithTenThousandTimersOneDue(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<NKTimer::TimerHandlePtr> handles;
    for (int i = 0; i < 10000; ++i) {
        handles.push_back(NKTimer::performWithDelay(1e12 + i, [](const NKPausableTimer::TimerEvent&) {}));
    }
    auto tick = NKTimer::performWithDelay(1, [](const NKPausableTimer::TimerEvent&) {}, 0);
    for (auto _ : state) runtime.frame(1);
}
BENCHMARK(FrameWithTenThousandTimersOneDue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
