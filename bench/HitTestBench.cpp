// A touch's hit test among 5,000 display nodes: in 50 layers of 100 (as
// screens group their objects), and all in one group; beside a bare loop
// that tests the point against every node's own rectangle through a
// precomputed inverse transform, topmost first, in the same iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "PairedTiming.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"

namespace {

constexpr int kNodes = 5000;

// A node as a flat record: content point -> local point, and the local box.
struct FlatNode {
    double a, b, c, d, tx, ty;
    nk::Bounds box;
    bool hit(double x, double y) const { return box.contains(a * x + c * y + tx, b * x + d * y + ty); }
};

std::vector<FlatNode> fill(nk::Runtime& runtime, int layers) {
    auto& stage = runtime.service<nk::Stage>();
    std::vector<FlatNode> flat;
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
            nk::Point o = r->contentToLocal(0, 0), ex = r->contentToLocal(1, 0), ey = r->contentToLocal(0, 1);
            flat.push_back({ex.x - o.x, ex.y - o.y, ey.x - o.x, ey.y - o.y, o.x, o.y, r->localBounds()});
        }
    }
    return flat;
}

void HitTest(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<FlatNode> flat = fill(runtime, static_cast<int>(state.range(0)));
    auto& stage = runtime.service<nk::Stage>();
    std::vector<int> bareHits;
    bareHits.reserve(kNodes);
    std::size_t hits = 0, bareCount = 0;
    int n = 0;
    bench::PairedTiming timing;
    for (auto _ : state) {
        ++n;
        double x = (n * 37) % 480, y = (n * 23) % 320;
        timing.iteration(
            state,
            [&] {
                auto under = stage.propagation(x, y);
                hits += under.size();
                benchmark::DoNotOptimize(under);
            },
            [&] {
                bareHits.clear();
                for (int i = kNodes - 1; i >= 0; --i) {
                    if (flat[i].hit(x, y)) bareHits.push_back(i);
                }
                bareCount += bareHits.size();
                benchmark::DoNotOptimize(bareHits.data());
            });
    }
    timing.report(state, "bare_scan");
    state.counters["objects_heard_per_touch"] = static_cast<double>(hits) / n;
    state.counters["bare_hits_per_touch"] = static_cast<double>(bareCount) / n;
}
BENCHMARK(HitTest)->Arg(50)->Arg(1)->ArgName("layers")->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
