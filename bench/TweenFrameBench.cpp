// One frame advancing 10,000 live tweens, beside a bare loop that evaluates
// the same curves and applies the values to the same kind of objects, in the
// same iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "PairedTiming.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace {

namespace ti = NKTransitionImproved;
constexpr int kTweens = 10000;

ti::Curve curveOf(int i) { return ti::curve(ti::curveNames()[i % ti::kCurveCount]); }

void FrameWithTenThousandTweens(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::shared_ptr<nk::Rect>> tweened, bare;
    for (int i = 0; i < kTweens; ++i) {
        tweened.push_back(nk::Rect::create(4, 4));
        bare.push_back(nk::Rect::create(4, 4));
        ti::TweenParams p;
        p.set(ti::kX, 100 + i % 50);
        p.time = 1e12;  // running throughout the benchmark
        p.transition = ti::curveNames()[i % ti::kCurveCount];
        ti::to(tweened[i], p);
    }
    // The floor: the same curves over the same times, applied in a plain loop.
    std::vector<ti::Curve> curves;
    std::vector<double> changes(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        curves.push_back(curveOf(i));
        changes[i] = 100 + i % 50;
    }
    runtime.frame(1);
    double t = 1;
    bench::PairedTiming timing;
    for (auto _ : state) {
        timing.iteration(
            state, [&] { runtime.frame(1); },
            [&] {
                t += 1;
                for (int i = 0; i < kTweens; ++i) bare[i]->setX(curves[i](t, 0, changes[i], 1e12));
            });
    }
    timing.report(state, "bare_loop");
    state.counters["live"] = static_cast<double>(ti::liveCount());
}
BENCHMARK(FrameWithTenThousandTweens)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
