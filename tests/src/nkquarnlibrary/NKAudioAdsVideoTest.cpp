// The audio player under an ad's video: what plays pauses while the video
// runs and resumes after it; what the game had paused itself stays paused;
// nothing new plays meanwhile.
#include <gtest/gtest.h>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "support/PrivateResources.hpp"
#include "support/ToneFile.hpp"

namespace {

// Holds two endless sounds and one single effect. The mixer tells what really sounds on a channel,
// NKAudio what the player believes.
class AudioUnderAdsVideo : public ::testing::Test {
protected:
    // Must stay the first member: the mixer reference below is taken from it, and members are
    // initialised in the order of their declaration.
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    nk::Mixer& mixer = runtime.service<nk::Mixer>();
    nk::Value music{nk::Table::record({{"file", "theme.wav"}, {"isBackground", true}, {"loops", -1}})};
    nk::Value engine{nk::Table::record({{"file", "engine.wav"}, {"loops", -1}})};
    // Shares its file with the engine sound but is a separate record, so a refusal of one does not
    // depend on the other's state.
    nk::Value blip{nk::Table::record({{"file", "engine.wav"}})};

    void SetUp() override {
        testsupport::writeTone(runtime.directory(nk::Directory::Resource) / "theme.wav", 440, 0.5);
        testsupport::writeTone(runtime.directory(nk::Directory::Resource) / "engine.wav", 220, 0.5);
        NKAudio::load();
    }
    void signal(const char* name) { NKNotification::defaultCenter().notify(nk::Value(name)); }
    // Reads the result without a check, so it may only be used where the play is expected to be
    // accepted.
    int play(const nk::Value& record) { return NKAudio::playSound(record)->channel; }
};

TEST_F(AudioUnderAdsVideo, PlayingChannelsPauseForTheVideoAndResumeAfterIt) {
    int m = play(music);
    int e = play(engine);
    // Paused by the game before the video starts, so the pause must survive both stop signals
    // below.
    NKAudio::pauseSound(engine);

    signal(NKAudio::kNKAdsWillStartVideo);
    EXPECT_TRUE(mixer.isPaused(m));
    EXPECT_TRUE(NKAudio::temporarilyDisabled());
    EXPECT_FALSE(NKAudio::getEnableBgm());
    EXPECT_FALSE(NKAudio::getEnableSfx());
    EXPECT_TRUE(NKAudio::isBgmEnabled()) << "the stored switches stay as they were";
    EXPECT_FALSE(NKAudio::playSound(blip));
    EXPECT_FALSE(NKAudio::playSound(music));

    signal(NKAudio::kNKAdsDidStopVideo);
    EXPECT_FALSE(mixer.isPaused(m));
    EXPECT_TRUE(mixer.isPaused(e)) << "a sound the game paused must not be resumed by the video's end";
    EXPECT_TRUE(NKAudio::getEnableSfx());
    // A second stop without a start must find nothing left to resume.
    signal(NKAudio::kNKAdsDidStopVideo);
    EXPECT_TRUE(mixer.isPaused(e));
    EXPECT_TRUE(NKAudio::playSound(blip));
}

TEST_F(AudioUnderAdsVideo, ASecondStartTakesTheChannelsPlayingThenAndStillResumesTheFirstOnes) {
    int m = play(music);
    int e = play(engine);
    signal(NKAudio::kNKAdsWillStartVideo);
    // The engine sound was paused by the first start and now plays again, so the second start has
    // to pause it anew. The music is still paused at that point. If the second start replaced the
    // remembered channels instead of adding to them, the stop would resume the engine sound alone.
    NKAudio::resumeSound(engine);  // the game resumes one while the video runs
    signal(NKAudio::kNKAdsWillStartVideo);
    EXPECT_TRUE(mixer.isPaused(e));
    signal(NKAudio::kNKAdsDidStopVideo);
    EXPECT_FALSE(mixer.isPaused(m)) << "paused by the first start: it must not stay paused for good";
    EXPECT_FALSE(mixer.isPaused(e));
}

}  // namespace
