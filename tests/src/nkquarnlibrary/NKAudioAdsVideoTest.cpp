// The audio module under an ad's video: what plays pauses while the video
// runs and resumes after it; what the game had paused itself stays paused.
#include <gtest/gtest.h>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"

TEST(AudioUnderAdsVideo, PlayingChannelsPauseForTheVideoAndResumeAfterIt) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& mixer = runtime.service<nk::Mixer>();
    NKAudio::load();
    nk::Value music(nk::Table::record({{"file", "theme.ogg"}, {"isBackground", true}, {"loops", -1}}));
    nk::Value engine(nk::Table::record({{"file", "engine.wav"}, {"loops", -1}}));
    int m = NKAudio::playSound(music).channel;
    int e = NKAudio::playSound(engine).channel;
    NKAudio::pauseSound(engine);

    auto& center = NKNotification::defaultCenter();
    center.notify(nk::Value(NKAudio::kNKAdsWillStartVideo));
    EXPECT_TRUE(mixer.isPaused(m));
    EXPECT_TRUE(mixer.isPaused(e));
    center.notify(nk::Value(NKAudio::kNKAdsDidStopVideo));
    EXPECT_FALSE(mixer.isPaused(m));
    EXPECT_TRUE(mixer.isPaused(e)) << "a sound the game paused must not be resumed by the video's end";
    center.notify(nk::Value(NKAudio::kNKAdsDidStopVideo));
    EXPECT_TRUE(mixer.isPaused(e));
}
