// Notify to 1,000 observer listeners on one event of the notification center.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace {

void NotifyThousandObservers(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto center = NKNotification::newCenter();
    std::vector<nk::TablePtr> observers;
    int calls = 0;
    auto method = nk::makeFunction([&calls](const nk::Values&) {
        ++calls;
        return nk::Values{};
    });
    for (int i = 0; i < 1000; ++i) {
        observers.push_back(nk::Table::make());
        center->registerListener("kPauseGameObjects", observers.back(), method);
    }
    nk::Values args{1, "x"};
    for (auto _ : state) {
        auto results = center->notify("kPauseGameObjects", args);
        benchmark::DoNotOptimize(results);
    }
    state.counters["calls"] = calls;
}
BENCHMARK(NotifyThousandObservers)->Unit(benchmark::kMicrosecond);

void NotifyPathThousandTrees(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto center = NKNotification::newCenter();
    std::vector<nk::TablePtr> observers;
    auto method = nk::makeFunction([](const nk::Values&) { return nk::Values{true}; });
    auto definition = nk::Table::record({{"kIngame", nk::Table::record({{"kEnemyPing", method}})}});
    for (int i = 0; i < 1000; ++i) {
        observers.push_back(nk::Table::make());
        center->registerDefinition(definition, observers.back());
    }
    nk::Value path = nk::Table::list({"kIngame", "kEnemyPing"});
    for (auto _ : state) {
        auto results = center->notify(path);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(NotifyPathThousandTrees)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
