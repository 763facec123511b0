// Mixing one device buffer (1024 frames) of 16 looping channels, one of them
// pitched: the work of one audio callback.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/Mixer.hpp"
#include "engine/audio/WavFile.hpp"
#include "engine/core/Runtime.hpp"

namespace {

void MixSixteenChannelsOnePitched(benchmark::State& state) {
    auto options = nk::RuntimeOptions::forTests();
    // The tone needs a resource directory of its own, set in the options before the runtime is
    // built from them.
    options.resourceDir = options.documentsDir.string() + "-res";
    std::filesystem::create_directories(options.resourceDir);
    nk::Runtime runtime{options};
    auto& mixer = runtime.service<nk::Mixer>();
    nk::PcmSound tone{nk::kMixRate, 2, {}};
    // One second of 440 Hz holds 440 whole cycles, so the loop's end meets its start without a
    // jump. Each value goes in twice, for left and right.
    for (int i = 0; i < nk::kMixRate; ++i) {
        auto v = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / nk::kMixRate));
        tone.samples.insert(tone.samples.end(), {v, v});
    }
    auto file = options.resourceDir / "tone.wav";
    nk::writeWav(file, tone);
    auto sound = mixer.loadSound(file);
    for (int i = 0; i < 16; ++i) {
        nk::PlayRequest r;
        r.loops = -1;
        r.volume = 0.1;
        // Channel 0 alone is pitched; the other 15 play at their own rate.
        r.pitch = i == 0 ? 1.2 : 1;
        mixer.play(sound, r);
    }
    // Two samples per frame: 1024 stereo frames take 2048 values.
    std::vector<std::int16_t> buffer(2 * 1024);
    for (auto _ : state) {
        mixer.mix(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["channels"] = 16;
}
BENCHMARK(MixSixteenChannelsOnePitched)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
