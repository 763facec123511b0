// Mixing is the audio device's callback: it must never allocate.
#include <gtest/gtest.h>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Runtime.hpp"
#include "support/CountingAllocator.hpp"
#include "support/PrivateResources.hpp"
#include "support/ToneFile.hpp"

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
    std::vector<std::int16_t> buffer(2 * 1024);
    testsupport::AllocationWindow window;
    for (int i = 0; i < 8; ++i) mixer.mix(buffer.data(), 1024);
    EXPECT_EQ(window.count(), 0);
    EXPECT_FALSE(mixer.isPlaying(1)) << "a channel that played out inside the window";
}
