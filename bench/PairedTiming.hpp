#pragma once
// Times the project's side of a benchmark and its bare peer in the same
// iteration, so both meet the same machine load; the iteration's reported
// time is the project's side. Which side goes first alternates, so neither
// always finds the caches warmed by the other.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

class PairedTiming {
public:
    template <class Ours, class Peer>
    void iteration(benchmark::State& state, Ours&& ours, Peer&& peer) {
        double o = 0, p = 0;
        if (++iterations_ % 2) {
            o = timed(ours);
            p = timed(peer);
        } else {
            p = timed(peer);
            o = timed(ours);
        }
        ours_ += o;
        peer_ += p;
        state.SetIterationTime(o);
    }

    // Counters in microseconds per iteration: "us", "<peer>_us" and "ratio" (ours / peer).
    void report(benchmark::State& state, const std::string& peerName) const {
        if (iterations_ == 0 || peer_ <= 0) return;
        state.counters["us"] = ours_ * 1e6 / static_cast<double>(iterations_);
        state.counters[peerName + "_us"] = peer_ * 1e6 / static_cast<double>(iterations_);
        state.counters["ratio"] = ours_ / peer_;
    }

private:
    template <class F>
    static double timed(F& f) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }

    long iterations_ = 0;
    double ours_ = 0, peer_ = 0;
};

}  // namespace bench
