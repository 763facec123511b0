// A touch's hit test among 5,000 display nodes: in 50 layers of 100 (as
// screens group their objects), and all in one group.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"

namespace {

constexpr int kNodes = 5000;

void fill(nk::Runtime& runtime, int layers) {
    auto& stage = runtime.service<nk::Stage>();
    int perLayer = kNodes / layers;
    for (int l = 0; l < layers; ++l) {
        nk::Group* parent = &stage.root();
        std::shared_ptr<nk::Group> layer;
        if (layers > 1) {
            layer = nk::place(nullptr, nk::Group::create());
            layer->setPosition((l % 10) * 48, (l / 10) * 64);
            parent = layer.get();
        }
        for (int i = 0; i < perLayer; ++i) {
            auto r = nk::place(parent, nk::Rect::create(12, 12));
            r->setPosition((i * 7) % 48, (i * 11) % 64);
            r->setRotation(i % 3 == 0 ? 30 : 0);
        }
    }
}

void HitTest(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    fill(runtime, static_cast<int>(state.range(0)));
    auto& stage = runtime.service<nk::Stage>();
    std::size_t hits = 0;
    int n = 0;
    for (auto _ : state) {
        ++n;
        auto under = stage.propagation((n * 37) % 480, (n * 23) % 320);
        hits += under.size();
        benchmark::DoNotOptimize(under);
    }
    state.counters["objects_heard_per_touch"] = static_cast<double>(hits) / n;
}
BENCHMARK(HitTest)->Arg(50)->Arg(1)->ArgName("layers")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
