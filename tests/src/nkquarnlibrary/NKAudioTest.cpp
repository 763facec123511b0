#include <gtest/gtest.h>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace {

using nk::MixerEvent;
using nk::Table;
using nk::Value;

class AudioTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Mixer& mixer = runtime.service<nk::Mixer>();
    Value coin = Value(Table::record({{"file", "coin.wav"}}));
    Value music = Value(Table::record({{"file", "theme.ogg"}, {"isBackground", true}, {"loops", -1}}));

    void SetUp() override { NKAudio::load(); }
    std::vector<MixerEvent::Kind> kinds() const {
        std::vector<MixerEvent::Kind> out;
        for (const auto& e : mixer.history()) out.push_back(e.kind);
        return out;
    }
};

TEST_F(AudioTest, HeadlessRunsPlayOnSilentChannelsThatTestsCanSee) {
    EXPECT_FALSE(mixer.audible());
    auto played = NKAudio::playSound(coin, 0.4);
    EXPECT_EQ(played.channel, 1);
    EXPECT_EQ(NKAudio::playSound(music).channel, 2);
    ASSERT_EQ(mixer.history().size(), 2u);
    EXPECT_NE(mixer.history()[0].file.find("coin.wav"), std::string::npos);
    EXPECT_DOUBLE_EQ(mixer.history()[0].volume, 0.4);
    EXPECT_TRUE(mixer.isPlaying(1));
    EXPECT_EQ(mixer.masterVolume(), 1);
}

TEST_F(AudioTest, StoppingStopsEveryChannelOfTheRecordWithItsFadeAndEndsItsPlay) {
    auto fading = Value(Table::record({{"file", "engine.wav"}, {"fadeout", 300}}));
    int completed = 0;
    NKAudio::playSound(fading, 1, 1, [&] { ++completed; });
    NKAudio::playSound(fading);
    NKAudio::playSound(coin);
    auto [stopped, ok] = NKAudio::stopSound(fading);
    EXPECT_EQ(stopped, 2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(completed, 1);
    EXPECT_DOUBLE_EQ(mixer.history()[3].fadeMs, 300);
    EXPECT_TRUE(mixer.isPlaying(3));
    EXPECT_EQ(NKAudio::stopSound(fading).first, 0);
    EXPECT_EQ(NKAudio::playSound(coin).channel, 1);  // freed channels are taken again
}

TEST_F(AudioTest, PauseAndResumeReachTheRecordsChannelsOnly) {
    NKAudio::playSound(coin);
    NKAudio::playSound(music);
    NKAudio::pauseSound(music);
    EXPECT_TRUE(mixer.isPaused(2));
    EXPECT_FALSE(mixer.isPaused(1));
    NKAudio::resumeSound(music);
    EXPECT_FALSE(mixer.isPaused(2));
    EXPECT_EQ(kinds(), (std::vector<MixerEvent::Kind>{MixerEvent::Kind::Play, MixerEvent::Kind::Play,
                                                      MixerEvent::Kind::Pause, MixerEvent::Kind::Resume}));
}

TEST_F(AudioTest, TheSwitchesHoldBackMusicOrEffects) {
    NKSettings::write("kNKSfxEnabled", false);
    NKAudio::load();
    EXPECT_EQ(NKAudio::playSound(coin).channel, 0);
    EXPECT_EQ(NKAudio::playSound(music).channel, 1);
    NKSettings::write("kNKSfxEnabled", true);
    NKSettings::write("kNKBgmEnabled", false);
    NKAudio::load();
    EXPECT_EQ(NKAudio::playSound(music).channel, 0);
    EXPECT_EQ(NKAudio::playSound(coin).channel, 2);
}

TEST_F(AudioTest, ARepeatWithinTheMinimumIntervalIsSkipped) {
    auto shot = Value(Table::record({{"file", "shot.wav"}, {"minimumInterval", 100}}));
    EXPECT_EQ(NKAudio::playSound(shot).channel, 1);
    runtime.frame(50);
    EXPECT_EQ(NKAudio::playSound(shot).channel, 0);
    runtime.frame(60);
    EXPECT_EQ(NKAudio::playSound(shot).channel, 2);
}

TEST_F(AudioTest, ARecordWithVariantsPlaysOneAndStopsTheOnePlayedLast) {
    auto a = Table::record({{"file", "a.wav"}}), b = Table::record({{"file", "b.wav"}});
    auto hit = Value(Table::record({{"variants", Table::list({a, b})}}));
    NKAudio::playSound(hit);
    std::string first = mixer.history().back().file;
    EXPECT_TRUE(first.ends_with("a.wav") || first.ends_with("b.wav"));
    EXPECT_EQ(NKAudio::stopSound(hit).first, 1);
    EXPECT_FALSE(mixer.isPlaying(1));
}

TEST_F(AudioTest, AbsentRecordsWarnAndRunOutOfChannelsWarns) {
    EXPECT_EQ(NKAudio::playSound(Value()).channel, 0);
    NKAudio::stopSound(Value());
    NKAudio::pauseSound(Value());
    EXPECT_EQ(runtime.console().count("sound info is missing"), 3u);
    for (int i = 0; i < nk::Mixer::kChannels; ++i) NKAudio::playSound(music);
    EXPECT_EQ(NKAudio::playSound(music).channel, 0);
    EXPECT_TRUE(runtime.console().contains("WARNING : NKAudio : playSound - no channel for theme.ogg"));
}

}  // namespace
