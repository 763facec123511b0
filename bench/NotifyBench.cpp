// Notify to 1,000 observer listeners on one event of the notification center,
// and a path notify to 1,000 listener trees, each beside a bare loop that
// calls the same functions with the same arguments, in the same iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "PairedTiming.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

namespace {

constexpr int kListeners = 1000;

// What a notification center has to do at the least: call each live
// observer's function with (observer, center, args...) and keep the answers
// that are not nil.
struct BarePeer {
    std::vector<std::weak_ptr<nk::Table>> observers;
    nk::FunctionPtr method;
    nk::Values call, results;
    void notify(const nk::ObjectPtr& center, const nk::Values& args) {
        call.assign(1, nk::Value());
        call.emplace_back(center);
        call.insert(call.end(), args.begin(), args.end());
        results.clear();
        for (const auto& weak : observers) {
            auto observer = weak.lock();
            if (!observer) continue;
            call[0] = observer;
            nk::Values r = method->fn(call);
            if (!r.empty() && !r.front().isNil()) results.push_back(std::move(r.front()));
        }
    }
};

void NotifyThousandObservers(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto center = NKNotification::newCenter();
    std::vector<nk::TablePtr> observers;
    int calls = 0;
    auto method = nk::makeFunction([&calls](const nk::Values&) {
        ++calls;
        return nk::Values{};
    });
    BarePeer bare{{}, method, {}, {}};
    for (int i = 0; i < kListeners; ++i) {
        observers.push_back(nk::Table::make());
        center->registerListener("kPauseGameObjects", observers.back(), method);
        bare.observers.push_back(observers.back());
    }
    const nk::Values args{1, "x"};
    bench::PairedTiming timing;
    for (auto _ : state) {
        timing.iteration(
            state, [&] { benchmark::DoNotOptimize(center->notify("kPauseGameObjects", args)); },
            [&] { bare.notify(center, args); });
    }
    timing.report(state, "bare_calls");
    state.counters["calls"] = calls;
}
BENCHMARK(NotifyThousandObservers)->UseManualTime()->Unit(benchmark::kMicrosecond);

void NotifyPathThousandTrees(benchmark::State& state) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto center = NKNotification::newCenter();
    std::vector<nk::TablePtr> observers;
    auto method = nk::makeFunction([](const nk::Values&) { return nk::Values{true}; });
    auto definition = nk::Table::record({{"kIngame", nk::Table::record({{"kEnemyPing", method}})}});
    BarePeer bare{{}, method, {}, {}};
    for (int i = 0; i < kListeners; ++i) {
        observers.push_back(nk::Table::make());
        center->registerDefinition(definition, observers.back());
        bare.observers.push_back(observers.back());
    }
    nk::Value path = nk::Table::list({"kIngame", "kEnemyPing"});
    bench::PairedTiming timing;
    for (auto _ : state) {
        timing.iteration(
            state, [&] { benchmark::DoNotOptimize(center->notify(path)); }, [&] { bare.notify(center, {}); });
    }
    timing.report(state, "bare_calls");
}
BENCHMARK(NotifyPathThousandTrees)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
