// The mixer on the virtual clock: what it decodes and refuses, which channel
// a play takes, and when plays end, cut off, fade and change pitch, measured
// on the mix it captured; the history a run keeps only when asked.
#include <gtest/gtest.h>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Runtime.hpp"
#include "support/PrivateResources.hpp"
#include "support/ToneFile.hpp"

namespace {

using testsupport::framesAt;
using testsupport::measuredHz;
using testsupport::peak;

// Gives each test its own runtime and mixer. Capture starts in SetUp, before the clock moves, so a
// time on the clock and framesAt of that time point to the same place in mix().
class MixerTest : public ::testing::Test {
protected:
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    nk::Mixer& mixer = runtime.service<nk::Mixer>();
    std::vector<nk::PlayEnded> ended;

    void SetUp() override { mixer.startCapture(); }
    // The file is named after the pitch alone, so a second call with the same pitch in one test
    // writes over the first file. An amplitude of 0.5 peaks near 16384.
    nk::AudioHandlePtr tone(double hz, double seconds, double amplitude = 0.5) {
        auto file = runtime.directory(nk::Directory::Resource) / ("tone" + std::to_string(hz) + ".wav");
        testsupport::writeTone(file, hz, seconds, amplitude);
        return mixer.loadSound(file);
    }
    // loops 0 plays the sound once and -1 repeats it without end. The completion writes to this
    // fixture's list, so ended shows the plays in the order they finished.
    nk::PlayRequest request(int loops = 0) {
        nk::PlayRequest r;
        r.loops = loops;
        r.onComplete = [this](const nk::PlayEnded& e) { ended.push_back(e); };
        return r;
    }
    // Takes a time on the clock, not a span: runTo(510) after runTo(490) advances 20 ms.
    void runTo(double ms) { runtime.runFor(ms - runtime.now(), 10); }
    const std::vector<std::int16_t>& mix() const { return mixer.captured(); }
};

TEST_F(MixerTest, AFileThatCannotBeDecodedIsRefusedWithAWarning) {
    auto missing = mixer.loadSound(runtime.directory(nk::Directory::Resource) / "absent.wav");
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(runtime.console().contains("WARNING : audio : cannot load"));
    // Playing the null handle returns 0, the answer for no channel, and leaves no history entry.
    EXPECT_EQ(mixer.play(missing, request()), 0);
    EXPECT_TRUE(mixer.history().empty());
}

TEST_F(MixerTest, APlayTakesTheLowestFreeChannelOrTheOneItAsksForWhenFree) {
    auto t = tone(440, 1);
    struct Case {
        int asked;
        int given;
    };
    // Channels 1 and 2 are taken first; then each case in turn.
    ASSERT_EQ(mixer.play(t, request()), 1);
    ASSERT_EQ(mixer.play(t, request()), 2);
    // The clock stands still, so earlier plays keep their channels and the order of cases matters.
    // Channel 1 is busy and gives 0; 7 is free once, then busy; 0 means any and gives 3, the
    // lowest one left; 33 and -1 lie outside 1 to 32.
    for (Case c : {Case{1, 0}, Case{7, 7}, Case{7, 0}, Case{0, 3}, Case{33, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.asked);
        auto r = request();
        r.channel = c.asked;
        EXPECT_EQ(mixer.play(t, r), c.given);
    }
}

TEST_F(MixerTest, PerChannelResultsTellActedNotPlayingAndOutOfRange) {
    auto t = tone(440, 1);
    mixer.play(t, request());
    EXPECT_EQ(mixer.pause(1), 1);
    EXPECT_EQ(mixer.pause(1), 0);
    EXPECT_EQ(mixer.resume(1), 1);
    EXPECT_EQ(mixer.stop(1), 1);
    // Channel 1 was stopped just above and 2 never played; both answer 0, in range but with
    // nothing to act on.
    for (int c : {1, 2}) {
        EXPECT_EQ(mixer.stop(c), 0);
        EXPECT_EQ(mixer.pause(c), 0);
        EXPECT_EQ(mixer.resume(c), 0);
    }
    // The numbers just outside 1 to 32 answer -1, which tells a wrong channel from an idle one.
    for (int c : {0, 33}) {
        EXPECT_EQ(mixer.stop(c), -1);
        EXPECT_EQ(mixer.pause(c), -1);
        EXPECT_EQ(mixer.resume(c), -1);
    }
    EXPECT_TRUE(ended.empty()) << "completions come with the next frame";
    runtime.frame(1);
    ASSERT_EQ(ended.size(), 1u);
    // A play that was stopped still reports its end, with completed false.
    EXPECT_FALSE(ended[0].completed);
}

TEST_F(MixerTest, ASoundPlaysOutOnTheClockAndCompletesThen) {
    mixer.play(tone(440, 0.5), request());
    runTo(490);
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(mixer.isPlaying(1));
    runTo(510);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].completed);
    EXPECT_EQ(ended[0].channel, 1);
    EXPECT_FALSE(mixer.isPlaying(1));
    // The sound ends at 500 ms. The two windows leave a millisecond free on either side of that
    // point, and 10000 is well below the tone's peak of about 16384.
    EXPECT_GT(peak(mix(), framesAt(480), framesAt(499)), 10000);
    EXPECT_EQ(peak(mix(), framesAt(501), framesAt(510)), 0);
}

TEST_F(MixerTest, ACutOffEndsALoopingPlayAtItsDuration) {
    auto r = request(-1);
    // The 100 ms tone would loop without end, so the duration is what stops it, after three
    // passes.
    r.durationMs = 300;
    mixer.play(tone(440, 0.1), r);
    runTo(290);
    EXPECT_TRUE(ended.empty());
    runTo(310);
    ASSERT_EQ(ended.size(), 1u);
    // Reaching its own duration counts as completing, unlike a stop or a fade-out.
    EXPECT_TRUE(ended[0].completed);
    EXPECT_GT(peak(mix(), framesAt(280), framesAt(299)), 10000);
    EXPECT_EQ(peak(mix(), framesAt(301), framesAt(310)), 0);
}

TEST_F(MixerTest, AFadeOutGoesQuietOverItsTimeThenStops) {
    mixer.play(tone(440, 0.2), request(-1));
    mixer.fadeOut(1, 500);
    runTo(700);
    // At 50 ms the fade has taken a tenth, and 16384 * 0.9 = 14746 is still above 14000.
    EXPECT_GT(peak(mix(), 0, framesAt(50)), 14000);
    int middle = peak(mix(), framesAt(240), framesAt(260));
    EXPECT_NEAR(middle, 8200, 600);  // half of the tone's 16384 halfway through
    // From 490 ms on at most 10/500 of the volume is left, 16384 * 0.02 = 328.
    EXPECT_LT(peak(mix(), framesAt(490), framesAt(500)), 400);
    EXPECT_EQ(peak(mix(), framesAt(501), framesAt(700)), 0);
    ASSERT_EQ(ended.size(), 1u);
    // The looping play was ended by the fade, so it does not count as completed.
    EXPECT_FALSE(ended[0].completed);
    EXPECT_FALSE(mixer.isPlaying(1));
}

TEST_F(MixerTest, AFadeInRisesToTheChannelsCeiling) {
    auto r = request(-1);
    r.volume = 0.5;
    // The fade climbs towards full volume over 400 ms and is held at the channel's 0.5, which it
    // meets halfway, at 200 ms.
    r.fadeInMs = 400;
    mixer.play(tone(440, 0.2, 1), r);
    runTo(600);
    // At 20 ms the volume has reached 20/400, and 32767 * 0.05 = 1638.
    EXPECT_LT(peak(mix(), 0, framesAt(20)), 2000);
    // Around 100 ms the volume is 100/400 = 0.25; the 5 ms on either side move it by about 410,
    // inside the tolerance of 700.
    EXPECT_NEAR(peak(mix(), framesAt(95), framesAt(105)), 32767 * 0.25, 700);
    EXPECT_NEAR(peak(mix(), framesAt(300), framesAt(600)), 32767 * 0.5, 50);  // capped from 200 ms on
}

TEST_F(MixerTest, APitchedSourceSoundsHigherAndKeepsLooping) {
    auto t = tone(440, 1);
    int channel = mixer.play(t, request(-1));
    auto source = mixer.source(channel);
    runTo(1000);
    EXPECT_NEAR(measuredHz(mix(), 0, framesAt(1000)), 440, 1);
    source->setPitch(1.2);
    runTo(4000);
    // 440 * 1.2 = 528. The window starts at 1000 ms, where the pitch changed, so it holds none of
    // the old tone.
    EXPECT_NEAR(measuredHz(mix(), framesAt(1000), framesAt(4000)), 528, 1);
    EXPECT_TRUE(source->playing());
    EXPECT_TRUE(ended.empty());
    EXPECT_DOUBLE_EQ(source->pitch(), 1.2);
}

TEST_F(MixerTest, PitchOneGivesBackTheFileSampleForSample) {
    auto file = runtime.directory(nk::Directory::Resource) / "exact.wav";
    testsupport::writeTone(file, 441, 0.5);
    auto r = request();
    r.pitch = 1;
    mixer.play(mixer.loadSound(file), r);
    runTo(600);
    auto original = nk::readWav(file);
    ASSERT_TRUE(original);
    // Keeps the comparison below from reading past the end of the captured mix.
    ASSERT_GE(mix().size(), original->samples.size());
    // The play began before the clock moved, so the first captured sample is the first of the
    // file. At pitch 1 the samples must be equal, not merely close.
    EXPECT_TRUE(std::equal(original->samples.begin(), original->samples.end(), mix().begin()));
}

TEST_F(MixerTest, ASourceOfAnEndedPlayChangesNothingOnTheChannelsNextPlay) {
    auto t = tone(440, 0.1);
    auto old = mixer.source(mixer.play(t, request()));
    runTo(200);
    EXPECT_FALSE(old->playing());
    int channel = mixer.play(t, request());
    // The test means something only if the new play took the old source's channel number.
    ASSERT_EQ(channel, old->channel());
    old->setPitch(2);
    // The old source belongs to the play that ended, so its setPitch must not reach the new one,
    // which keeps the default of 1.
    EXPECT_DOUBLE_EQ(mixer.pitch(channel), 1);
}

TEST_F(MixerTest, AStaleHandleDoesNothingOnTheChannelsNextPlay) {
    auto t = tone(440, 0.1);
    int channel = mixer.play(t, request());
    nk::PlayHandle old = mixer.handle(channel);
    runTo(200);
    ASSERT_EQ(mixer.play(t, request()), channel);
    nk::PlayHandle now = mixer.handle(channel);
    // Both handles name the same channel; the generation is what tells one play from the next.
    EXPECT_NE(old.generation, now.generation);
    mixer.setPitch(old, 2);
    EXPECT_FALSE(mixer.playing(old));
    // A stale handle reads as pitch 1, whatever it was set to.
    EXPECT_DOUBLE_EQ(mixer.pitch(old), 1);
    EXPECT_DOUBLE_EQ(mixer.pitch(channel), 1);
    mixer.setPitch(now, 1.5);
    EXPECT_TRUE(mixer.playing(now));
    EXPECT_DOUBLE_EQ(mixer.pitch(now), 1.5);
    // Channel numbers outside 1 to 32 give a handle that tests false.
    EXPECT_FALSE(mixer.handle(0) || mixer.handle(nk::Mixer::kChannels + 1));
}

TEST_F(MixerTest, SourceObjectsAreReusedOnlyOnceNobodyHoldsThem) {
    auto t = tone(440, 1);
    auto held = mixer.source(mixer.play(t, request()));
    // A raw pointer owns nothing: the source returned here is dropped at once, which frees its
    // object for the next request. The pointer serves only to compare addresses.
    const nk::AudioSource* released = mixer.source(mixer.play(t, request())).get();
    auto again = mixer.source(mixer.play(t, request()));
    EXPECT_EQ(again.get(), released);
    EXPECT_NE(again.get(), held.get());
    EXPECT_EQ(held->channel(), 1);
    EXPECT_EQ(again->channel(), 3);
    again->setPitch(1.5);
    EXPECT_DOUBLE_EQ(mixer.pitch(2), 1) << "the released object's old play";
    EXPECT_DOUBLE_EQ(mixer.pitch(3), 1.5);
}

TEST(MixerLifetime, ASourceThatOutlivesItsMixerChangesNothing) {
    // Declared outside the block, so it is still held when the runtime and its mixer are
    // destroyed.
    nk::AudioSourcePtr source;
    {
        nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
        auto& mixer = runtime.service<nk::Mixer>();
        auto file = runtime.directory(nk::Directory::Resource) / "tone.wav";
        testsupport::writeTone(file, 440, 1);
        source = mixer.source(mixer.play(mixer.loadSound(file), nk::PlayRequest{}));
        ASSERT_TRUE(source->playing());
    }
    // The mixer is gone, so this must do nothing, and the source then answers as an ended play
    // does: not playing, pitch 1.
    source->setPitch(2);
    EXPECT_FALSE(source->playing());
    EXPECT_DOUBLE_EQ(source->pitch(), 1);
}

TEST_F(MixerTest, PausedChannelsHoldTheirPlaceAndAreSilent) {
    mixer.play(tone(440, 0.3), request());
    runTo(100);
    mixer.pause(1);
    runTo(400);
    EXPECT_EQ(peak(mix(), framesAt(101), framesAt(400)), 0);
    mixer.resume(1);
    runTo(590);
    EXPECT_TRUE(ended.empty());
    // 100 ms of the 300 were played before the pause, so after resuming at 400 the sound ends at
    // 600, between the checks at 590 and 610.
    runTo(610);
    EXPECT_EQ(ended.size(), 1u) << "100 ms before the pause and 200 after it";
}

TEST_F(MixerTest, DisposingStopsTheSoundsChannelsAndRefusesLaterPlays) {
    auto t = tone(440, 1);
    mixer.play(t, request(-1));
    mixer.play(t, request(-1));
    mixer.dispose(t);
    EXPECT_TRUE(t->disposed());
    EXPECT_FALSE(mixer.isPlaying(1) || mixer.isPlaying(2));
    EXPECT_EQ(mixer.play(t, request()), 0);
    // The channels are free at once, but their completions arrive with the next frame.
    runtime.frame(1);
    EXPECT_EQ(ended.size(), 2u);
    // The refused play leaves no entry, so the unloading is still the last one.
    EXPECT_EQ(mixer.history().back().kind, nk::MixerEvent::Kind::Unload);
}

TEST_F(MixerTest, NumbersOutsideTheirRangeAreKeptInIt) {
    auto t = tone(440, 0.05);
    struct Case {
        double volume, pitch, durationMs;
        double keptVolume, keptPitch;
    };
    const double nan = std::nan("");
    // Volume is kept within 0 to 1, with nan taken as 0. A positive pitch is kept within 0.01 to
    // 100, so 1e9 becomes 100, while nan, zero and negative ones fall back to 1.
    const Case cases[] = {
        {nan, nan, nan, 0, 1},  {5, -2, -100, 1, 1},      {-1, 0, 1e300, 0, 1},
        {0.5, 1e9, 0, 0.5, 100}, {0.5, 1e-9, 0, 0.5, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volume << " " << c.pitch << " " << c.durationMs);
        auto r = request(-1);
        r.volume = c.volume;
        r.pitch = c.pitch;
        r.durationMs = c.durationMs;
        int channel = mixer.play(t, r);
        ASSERT_GT(channel, 0);
        EXPECT_DOUBLE_EQ(mixer.volume(channel), c.keptVolume);
        EXPECT_DOUBLE_EQ(mixer.pitch(channel), c.keptPitch);
        runtime.frame(20);  // mixes with them
        // Setting nan on a running channel leaves the pitch it has, rather than going back to 1.
        mixer.setPitch(channel, nan);
        EXPECT_DOUBLE_EQ(mixer.pitch(channel), c.keptPitch);
        mixer.stop(channel);
    }
}

TEST_F(MixerTest, MasterVolumeScalesTheWholeMix) {
    mixer.setMasterVolume(0.5);
    mixer.play(tone(440, 1, 0.8), request());
    runTo(100);
    // The tone's 0.8 times the master's 0.5 gives 0.4 of full scale.
    EXPECT_NEAR(peak(mix(), 0, framesAt(100)), 32767 * 0.4, 50);
}

TEST(MixerHistoryTest, ARunThatAsksForNoHistoryKeepsNoneUntilItAsks) {
    nk::RuntimeOptions options = testsupport::optionsWithPrivateResources();
    options.audioHistory = false;
    nk::Runtime runtime{options};
    auto& mixer = runtime.service<nk::Mixer>();
    auto file = runtime.directory(nk::Directory::Resource) / "tone.wav";
    testsupport::writeTone(file, 440, 0.1, 0.5);
    auto sound = mixer.loadSound(file);
    mixer.play(sound, {});
    runtime.runFor(200, 10);
    // The first play lasted 100 ms and ended within the 200, so this one gets channel 1 again, the
    // channel stopped below.
    mixer.play(sound, {});
    EXPECT_TRUE(mixer.history().empty()) << "a long session grows no history";
    mixer.keepHistory();
    mixer.stop(1);
    // Keeping starts from the call: the stop is recorded, and the two earlier plays are not added
    // afterwards.
    ASSERT_EQ(mixer.history().size(), 1u);
    EXPECT_EQ(mixer.history()[0].kind, nk::MixerEvent::Kind::Stop);
}

}  // namespace
