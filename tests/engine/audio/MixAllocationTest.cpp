// Mixing is the audio device's callback: it must never allocate; nor do plays,
// their sources and their completions once the mixer has seen as many at once.
#include <gtest/gtest.h>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Runtime.hpp"
#include "support/CountingAllocator.hpp"
#include "support/PrivateResources.hpp"
#include "support/ToneFile.hpp"

// Loading, playing and starting the fade come before the window, so the count covers mixing alone,
// including a pitched channel, fades and channels that end.
TEST(MixAllocation, MixingSixteenChannelsOnePitchedAllocatesNothing) {
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    auto& mixer = runtime.service<nk::Mixer>();
    auto file = runtime.directory(nk::Directory::Resource) / "tone.wav";
    testsupport::writeTone(file, 440, 0.05);
    auto sound = mixer.loadSound(file);
    for (int i = 0; i < 16; ++i) {
        nk::PlayRequest r;
        r.loops = i % 2 ? -1 : 0;  // some end inside the window
        r.pitch = i == 0 ? 1.2 : 1;
        r.fadeInMs = i == 3 ? 10 : 0;
        r.onComplete = [](const nk::PlayEnded&) {};
        ASSERT_GT(mixer.play(sound, r), 0);
    }
    mixer.fadeOut(5, 20);
    // Two samples, left and right, for each of the 1024 frames.
    std::vector<std::int16_t> buffer(2 * 1024);
    testsupport::AllocationWindow window;
    // 8 times 1024 frames is over 170 ms at 44100 or 48000 Hz, well past the end of the 50 ms
    // tone, so the plays that do not loop finish inside the window.
    for (int i = 0; i < 8; ++i) mixer.mix(buffer.data(), 1024);
    EXPECT_EQ(window.count(), 0);
    EXPECT_FALSE(mixer.isPlaying(1)) << "a channel that played out inside the window";
}

TEST(MixAllocation, PlaysWithSourcesAndCompletionsAllocateNothingInSteadyState) {
    auto options = testsupport::optionsWithPrivateResources();
    // The history grows with each play and would allocate however often the rest is reused.
    options.audioHistory = false;
    nk::Runtime runtime{options};
    auto& mixer = runtime.service<nk::Mixer>();
    auto file = runtime.directory(nk::Directory::Resource) / "shot.wav";
    testsupport::writeTone(file, 440, 0.02);
    auto sound = mixer.loadSound(file);
    int completed = 0;
    std::vector<nk::AudioSourcePtr> held;  // as callers keep them, then let go
    // Keeps the test's own vector from allocating inside the window.
    held.reserve(8);
    auto round = [&] {
        for (int i = 0; i < 8; ++i) {
            nk::PlayRequest r;
            r.pitch = 1 + i * 0.1;
            r.onComplete = [&completed](const nk::PlayEnded&) { ++completed; };
            int channel = mixer.play(sound, std::move(r));
            ASSERT_GT(channel, 0);
            held.push_back(mixer.source(channel));
            held.back()->setPitch(1.1);
        }
        // A source object can be reused once nobody holds it, so these must go before the next
        // round asks for eight more.
        held.clear();
        // 50 ms outlasts the 20 ms sound, so the channels are free and the completions have run
        // when the next round starts.
        runtime.runFor(50, 10);
    };
    // Warms up: what this round allocates is there for the later ones to use again.
    round();
    testsupport::AllocationWindow window;
    for (int i = 0; i < 5; ++i) round();
    EXPECT_EQ(window.count(), 0);
    // The warm-up and the five counted rounds, 8 plays in each, make 48.
    EXPECT_EQ(completed, 6 * 8);
}
