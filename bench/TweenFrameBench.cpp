// One frame advancing 10,000 live tweens, against a bare loop that evaluates
// the same curves and applies the values to the same objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace {

namespace ti = NKTransitionImproved;
constexpr int kTweens = 10000;

struct Scene {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::shared_ptr<nk::Rect>> objects;
    Scene() {
        for (int i = 0; i < kTweens; ++i) objects.push_back(nk::Rect::create(4, 4));
    }
    static ti::Curve curveOf(int i) { return ti::curve(ti::curveNames()[i % ti::kCurveCount]); }
};

void FrameWithTenThousandTweens(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kTweens; ++i) {
        ti::TweenParams p;
        p.set(ti::kX, 100 + i % 50);
        p.time = 1e12;  // running throughout the benchmark
        p.transition = ti::curveNames()[i % ti::kCurveCount];
        ti::to(scene.objects[i], p);
    }
    scene.runtime.frame(1);
    for (auto _ : state) scene.runtime.frame(1);
    state.counters["live"] = static_cast<double>(ti::liveCount());
}
BENCHMARK(FrameWithTenThousandTweens)->Unit(benchmark::kMicrosecond);

// The same curves and objects in a plain loop: the floor the engine is measured against.
void BareLoopOverTheSameCurves(benchmark::State& state) {
    Scene scene;
    std::vector<ti::Curve> curves;
    std::vector<double> starts(kTweens, 0), changes(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        curves.push_back(Scene::curveOf(i));
        changes[i] = 100 + i % 50;
    }
    double t = 1;
    for (auto _ : state) {
        t += 1;
        for (int i = 0; i < kTweens; ++i) scene.objects[i]->setX(curves[i](t, starts[i], changes[i], 1e12));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BareLoopOverTheSameCurves)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
