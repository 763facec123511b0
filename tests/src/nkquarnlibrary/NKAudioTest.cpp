// The audio player on the virtual clock with tone files of known length:
// intervals, titles, channels, switches, groups, fades, cut-offs and the
// texts it prints for bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/audio/Mixer.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "support/PrivateResources.hpp"
#include "support/ToneFile.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using testsupport::framesAt;

// Two sources are compared throughout: the mixer's history and captured samples tell what was
// really heard, while NKAudio's return values and channel table tell what the player reports.
class AudioTest : public ::testing::Test {
protected:
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    nk::Mixer& mixer = runtime.service<nk::Mixer>();

    void SetUp() override {
        // Effects last 200 ms and the themes 1000 ms. Tests that wait for a sound to end by itself
        // rely on these lengths.
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) tone(name, 0.2);
        tone("theme.wav", 1);
        tone("theme2.wav", 1);
        // Capturing begins before the clock moves, so a sample position computed from a time by
        // framesAt matches the runtime's clock.
        mixer.startCapture();
        NKAudio::load();
    }
    void tone(const std::string& name, double seconds) {
        testsupport::writeTone(runtime.directory(nk::Directory::Resource) / name, 440, seconds);
    }
    static TablePtr effect(const char* file) { return Table::record({{"file", file}}); }
    static TablePtr music(const char* file) {
        // Loops of -1 repeat without end, so a music channel stays busy until something stops it.
        return Table::record({{"file", file}, {"isBackground", true}, {"loops", -1}});
    }
    // The files of the plays the mixer started, in order, by their names.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& e : mixer.history()) {
            // The history also holds other kinds of events, such as unloads, which must not count
            // as plays.
            if (e.kind == nk::MixerEvent::Kind::Play) out.push_back(std::filesystem::path(e.file).filename());
        }
        return out;
    }
    // Keeps two failures apart: -1 when the player gave no result at all, 0 when it tried and the
    // mixer could not play.
    int channelOf(const std::optional<NKAudio::PlayResult>& r) { return r ? r->channel : -1; }
    // Takes a moment on the clock, not a length: runTo(200) followed by runTo(1200) runs 200 ms
    // and then 1000 ms, in steps of 10.
    void runTo(double ms) { runtime.runFor(ms - runtime.now(), 10); }
};

TEST_F(AudioTest, ARecordWithAMinimumIntervalPlaysOnlyWhenTheGapIsLonger) {
    struct Case {
        double gap;
        std::size_t plays;
    };
    // The limit itself is still too early: with an interval of 100 a gap of 100 gives one play and
    // a gap of 101 gives two.
    for (Case c : {Case{100, 1}, Case{101, 2}, Case{50, 1}, Case{250, 2}}) {
        SCOPED_TRACE(c.gap);
        // A new record for each case has no last play time, so the first play of a case is
        // accepted however soon it follows the previous case.
        auto shot = Table::record({{"file", "a.wav"}, {"minimumInterval", 100}});
        // The history grows over all the cases, so only the difference belongs to this one.
        std::size_t before = played().size();
        EXPECT_TRUE(NKAudio::playSound(Value(shot))) << "a record never accepted has no last time";
        runtime.runFor(c.gap, c.gap);
        NKAudio::playSound(Value(shot));
        EXPECT_EQ(played().size() - before, c.plays);
    }
}

TEST_F(AudioTest, ATitlesOwnIntervalCountsNotItsVariants) {
    auto title = Table::list({Value(effect("a.wav")), Value(effect("b.wav"))});
    // The interval is set on the list itself and the variants have none. Choosing the other
    // variant therefore must not get round it: 100 ms after the first play is refused, 101 ms is
    // accepted.
    title->set("minimumInterval", 100);
    NKAudio::playSound(Value(title));
    runtime.frame(100);
    EXPECT_FALSE(NKAudio::playSound(Value(title)));
    runtime.frame(1);
    EXPECT_TRUE(NKAudio::playSound(Value(title)));
}

TEST_F(AudioTest, ARandomTitleNeverRepeatsAVariantAndOneVariantAlwaysPlays) {
    auto three = Value(Table::list({Value(effect("a.wav")), Value(effect("b.wav")), Value(effect("c.wav"))}));
    std::set<std::string> seen;
    std::string previous;
    // Sixty plays are plenty for all three variants to turn up, while each is compared with the
    // one just before it. The first comparison is against an empty name and cannot fail.
    for (int i = 0; i < 60; ++i) {
        NKAudio::playSound(three);
        std::string now = played().back();
        EXPECT_NE(now, previous) << "play " << i;
        seen.insert(now);
        previous = now;
        // Frees the channels after each play, so that sixty plays cannot run out of them.
        NKAudio::stopAll();
    }
    EXPECT_EQ(seen.size(), 3u);
    // With a single variant the rule against repeats has to give way, or the second play would
    // have nothing to choose.
    auto one = Value(Table::list({Value(effect("c.wav"))}));
    for (int i = 0; i < 5; ++i) {
        NKAudio::playSound(one);
        EXPECT_EQ(played().back(), "c.wav");
    }
}

TEST_F(AudioTest, ASequentialTitlePlaysInTurnAndStartsAgainAfterItIsStopped) {
    auto title = Table::list({Value(effect("a.wav")), Value(effect("b.wav")), Value(effect("c.wav"))});
    title->set("mode", "sequentialLoop");
    // Four plays wrap around once: a, b, c, a. Without the stop the next would be b, so the final
    // a shows that stopping puts the title back to its start.
    for (int i = 0; i < 4; ++i) NKAudio::playSound(Value(title));
    NKAudio::stopSound(Value(title));
    NKAudio::playSound(Value(title));
    EXPECT_EQ(played(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav", "a.wav", "a.wav"}));
}

TEST_F(AudioTest, ALoopingMusicVariantIsPlayedAgainUntilTheTitleIsStopped) {
    auto title = Value(Table::list({Value(music("theme.wav")), Value(music("theme2.wav"))}));
    NKAudio::playSound(title);
    std::string chosen = played().back();
    // Two variants that may not repeat would alternate, so getting the same file eight times shows
    // that a looping music choice is held and not drawn again.
    for (int i = 0; i < 8; ++i) {
        NKAudio::stopBgm();  // stops the variant itself: the title keeps its choice
        NKAudio::playSound(title);
        EXPECT_EQ(played().back(), chosen);
    }
    NKAudio::stopSound(title);
    std::set<std::string> afterwards;
    // Stopping the title itself, and not just its sound, drops the held choice each time, so both
    // themes can appear over twenty plays.
    for (int i = 0; i < 20; ++i) {
        NKAudio::playSound(title);
        afterwards.insert(played().back());
        NKAudio::stopSound(title);
    }
    EXPECT_EQ(afterwards.size(), 2u) << "a stopped title chooses afresh";
}

TEST_F(AudioTest, ChannelsAreTriedInOrderAndARefusalGivesChannelZeroAndAWarning) {
    auto engine = Table::record({{"file", "a.wav"}, {"channel", Table::list({3, 4})}});
    // Plays directly on the mixer, so channel 3 is busy without the player having any record of
    // it.
    auto sound = mixer.loadSound(runtime.directory(nk::Directory::Resource) / "b.wav");
    nk::PlayRequest on3;
    on3.channel = 3;
    mixer.play(sound, on3);
    // Channel 3 is taken, so the list moves on to 4. The second attempt finds both busy and gets
    // channel 0 with a warning.
    EXPECT_EQ(channelOf(NKAudio::playSound(Value(engine))), 4);
    EXPECT_EQ(channelOf(NKAudio::playSound(Value(engine))), 0);
    EXPECT_TRUE(runtime.console().contains("WARNING: NKAudio : playSound - Failed on nk::Mixer::play!"));
    // Only the accepted play on channel 4 is listed, neither the mixer's own play on 3 nor the
    // refused one.
    EXPECT_EQ(NKAudio::soundChannels().size(), 1u);
    // The channel may also be a plain number, which names the one channel to use.
    auto fixed = Table::record({{"file", "a.wav"}, {"channel", 9}});
    EXPECT_EQ(channelOf(NKAudio::playSound(Value(fixed))), 9);
}

TEST_F(AudioTest, MusicOffStopsEveryLoadedMusicRecordAndOnPlaysNothing) {
    auto theme = music("theme.wav"), theme2 = music("theme2.wav"), blip = effect("a.wav");
    int m1 = channelOf(NKAudio::playSound(Value(theme)));
    int m2 = channelOf(NKAudio::playSound(Value(theme2)));
    int e = channelOf(NKAudio::playSound(Value(blip)));
    // Stops both themes, although each was started from its own record, and leaves the effect
    // playing. The new state is also written to the settings.
    NKAudio::setEnableBgm(false);
    EXPECT_FALSE(mixer.isPlaying(m1) || mixer.isPlaying(m2));
    EXPECT_TRUE(mixer.isPlaying(e));
    EXPECT_EQ(NKSettings::read("kNKBgmEnabled"), Value(false));
    EXPECT_FALSE(NKAudio::playSound(Value(theme)));
    // Counted before switching back on, to show that the stopped themes do not start again by
    // themselves.
    std::size_t plays = played().size();
    NKAudio::setEnableBgm(true);
    EXPECT_EQ(played().size(), plays);
    EXPECT_TRUE(NKAudio::getEnableBgm());
    EXPECT_EQ(NKSettings::read("kNKBgmEnabled"), Value(true));
    NKAudio::setEnableSfx(false);
    EXPECT_FALSE(mixer.isPlaying(e));
    EXPECT_FALSE(NKAudio::playSound(Value(blip)));
}

TEST_F(AudioTest, TheSwitchesAreReadFromTheSettingsAtLoad) {
    // SetUp has already loaded the player once, so the stored value takes effect only through the
    // second load. The music switch has no stored value and counts as on.
    NKSettings::write("kNKSfxEnabled", false);
    NKAudio::load();
    EXPECT_FALSE(NKAudio::isSfxEnabled());
    EXPECT_TRUE(NKAudio::isBgmEnabled());
    EXPECT_FALSE(NKAudio::playSound(Value(effect("a.wav"))));
    EXPECT_TRUE(NKAudio::playSound(Value(music("theme.wav"))));
}

TEST_F(AudioTest, AMutedGroupRefusesNewPlaysAndKeepsWhatPlaysWhenAsked) {
    auto loop = Table::record({{"file", "theme.wav"}, {"loops", -1}});
    // A group is a table whose keys are the sound records, so membership goes by the record itself
    // and not by its file name.
    auto group = Value(Table::record({{Value(loop), true}}));
    int c = channelOf(NKAudio::playSound(Value(loop)));
    // The second argument keeps the running loop alive, but a new play of the same record is
    // refused from now on.
    NKAudio::muteGroup(group, true);
    EXPECT_TRUE(mixer.isPlaying(c));
    EXPECT_FALSE(NKAudio::playSound(Value(loop)));
    EXPECT_TRUE(NKAudio::mutedGroups()->get(group).truthy());
    NKAudio::unmuteGroup(group);
    EXPECT_TRUE(NKAudio::playSound(Value(loop)));
    // Two plays of the loop are running by now, the one kept through the first mute and the one
    // started after unmuting, and both have to go.
    NKAudio::muteGroup(group);
    EXPECT_EQ(NKAudio::soundChannels().size(), 0u) << "muting without keepPlaying stops the group";
}

TEST_F(AudioTest, AFadeOutStopGivesZeroAndTrueAndIsSilentFromItsEnd) {
    // The fadeout in the record turns an ordinary stopSound into a fade of 500 ms.
    auto loop = Table::record({{"file", "theme.wav"}, {"loops", -1}, {"fadeout", 500}});
    NKAudio::playSound(Value(loop));
    runTo(200);
    auto result = NKAudio::stopSound(Value(loop));
    // The count of 0 says that no channel was stopped outright, and true that the call was carried
    // out.
    EXPECT_EQ(result, (std::pair{0, true}));
    EXPECT_TRUE(NKAudio::soundChannels().empty()) << "a fading channel is forgotten at once";
    runTo(1200);
    const auto& mix = mixer.captured();
    // The fade starts at 200 ms and ends at 700. Between 200 and 300 the sound must still be
    // clearly audible, and from 701 on each sample must be zero.
    EXPECT_GT(testsupport::peak(mix, framesAt(200), framesAt(300)), 10000);
    EXPECT_EQ(testsupport::peak(mix, framesAt(701), framesAt(1200)), 0);
}

TEST_F(AudioTest, ADurationCutsThePlayAndItsCompletionRunsThen) {
    auto loop = Table::record({{"file", "theme.wav"}, {"loops", -1}, {"duration", 300}});
    // A negative time can't come from the clock, so it would show that the completion never ran.
    double completedAt = -1;
    NKAudio::playSound(Value(loop), 1, 1, [&](const nk::PlayEnded& e) {
        if (e.completed) completedAt = runtime.now();
    });
    runTo(600);
    // The clock moves in steps of 10 ms, so the callback may be seen up to one step away from 300.
    EXPECT_NEAR(completedAt, 300, 10);
    // The samples are held to a tighter limit than the callback: 1 ms after the duration there
    // must be silence, although the record loops without end.
    EXPECT_EQ(testsupport::peak(mixer.captured(), framesAt(301), framesAt(600)), 0);
}

TEST_F(AudioTest, AChannelKeepsItsRecordAfterTheSoundEndsByItself) {
    auto blip = effect("a.wav");
    int c = channelOf(NKAudio::playSound(Value(blip)));
    // The tone ends at 200 ms, so at 400 the mixer's channel is idle while the player's table
    // still names the record.
    runTo(400);
    EXPECT_FALSE(mixer.isPlaying(c));
    ASSERT_EQ(NKAudio::soundChannels().count(c), 1u);
    EXPECT_EQ(NKAudio::soundChannels().at(c), blip);
    // The channel is idle, so nothing is counted, but the stop still succeeds and finally removes
    // the entry.
    EXPECT_EQ(NKAudio::stopSound(Value(blip)), (std::pair{0, true})) << "nothing left to stop";
    EXPECT_EQ(NKAudio::soundChannels().count(c), 0u);
}

TEST_F(AudioTest, StopCountsAddUpOverChannelsAndRecords) {
    auto loop = Table::record({{"file", "theme.wav"}, {"loops", -1}});
    auto other = Table::record({{"file", "theme2.wav"}, {"loops", -1}});
    // Four channels from three records: two of the first loop, one of the second and one of music.
    // Each stop counts only what is still playing, so the results are 2, then 1 effect, then the 1
    // music channel left.
    NKAudio::playSound(Value(loop));
    NKAudio::playSound(Value(loop));
    NKAudio::playSound(Value(other));
    NKAudio::playSound(Value(music("theme.wav")));
    EXPECT_EQ(NKAudio::stopSound(Value(loop)), (std::pair{2, true}));
    EXPECT_EQ(NKAudio::stopSfx(), (std::pair{1, true}));
    EXPECT_EQ(NKAudio::stopAll(), (std::pair{1, true}));
    auto title = Value(Table::list({Value(effect("a.wav"))}));
    // False tells a title without a last variant from a stop that merely found nothing playing,
    // which gives 0 and true.
    EXPECT_EQ(NKAudio::stopSound(title), (std::pair{0, false})) << "a title never played";
}

TEST_F(AudioTest, PausingResumingAndVolumeOfATitleReachItsLastVariant) {
    // The list has one variant, so the channel of the first play is certain to belong to the
    // variant that the later calls must reach.
    auto title = Value(Table::list({Value(Table::record({{"file", "theme.wav"}, {"loops", -1}}))}));
    int c = channelOf(NKAudio::playSound(title, 0.8));
    NKAudio::pauseSound(title);
    EXPECT_TRUE(mixer.isPaused(c));
    NKAudio::resumeSound(title);
    EXPECT_FALSE(mixer.isPaused(c));
    NKAudio::setSoundVolume(title, 0.25);
    EXPECT_DOUBLE_EQ(mixer.volume(c), 0.25);
}

TEST_F(AudioTest, APlayGivesItsSourceWithThePitchAskedFor) {
    auto result = NKAudio::playSound(Value(music("theme.wav")), 0.5, 1.5);
    ASSERT_TRUE(result && result->source);
    EXPECT_DOUBLE_EQ(result->source->pitch(), 1.5);
    // The source stays tied to its channel: setting the pitch on it changes what the mixer reports
    // for the playing sound.
    result->source->setPitch(0.8);
    EXPECT_DOUBLE_EQ(mixer.pitch(result->channel), 0.8);
    EXPECT_DOUBLE_EQ(mixer.volume(result->channel), 0.5);
}

TEST_F(AudioTest, LoadingGivesAHandleOnceAndDisposingUnloads) {
    auto blip = Value(effect("a.wav"));
    // soundIsLoaded gives an optional, which is empty for a nil sound, so reading it directly is
    // right only with a real record.
    EXPECT_FALSE(*NKAudio::soundIsLoaded(blip));
    EXPECT_TRUE(NKAudio::loadSound(blip).as<nk::AudioHandle>());
    // A second load gives nil because the record already has its handle, so nil here is no sign of
    // failure.
    EXPECT_TRUE(NKAudio::loadSound(blip).isNil());
    EXPECT_TRUE(*NKAudio::soundIsLoaded(blip));
    NKAudio::playSound(blip);
    // The second argument asks for the handle to be disposed of after stopping. The mixer's last
    // event is then an unload, and the same record can be loaded again, as the group below does.
    NKAudio::stopSound(blip, true);
    EXPECT_FALSE(*NKAudio::soundIsLoaded(blip));
    EXPECT_EQ(mixer.history().back().kind, nk::MixerEvent::Kind::Unload);
    NKAudio::loadSoundGroup(Value(Table::record({{blip, true}, {Value(effect("b.wav")), true}})));
    EXPECT_TRUE(*NKAudio::soundIsLoaded(blip));
}

TEST_F(AudioTest, APlayOfARecordNotLoadedWarnsAndLoadsIt) {
    auto blip = Value(effect("a.wav"));
    EXPECT_TRUE(NKAudio::playSound(blip));
    EXPECT_TRUE(runtime.console().contains(
        "WARNING : NKAudio : playSound - playing sound was not loaded (will load sound file: 'a.wav')"));
    EXPECT_TRUE(*NKAudio::soundIsLoaded(blip));
}

TEST_F(AudioTest, AnUndecodableFileGivesChannelZeroAndIsNotRecorded) {
    // SetUp writes no such file, so the failure comes from loading and not from a busy channel.
    auto broken = Value(effect("absent.wav"));
    auto result = NKAudio::playSound(broken);
    ASSERT_TRUE(result);
    // A result does come back, with channel 0, unlike the empty one for a switched-off or muted
    // sound. Callers that only test for a result do not see this failure.
    EXPECT_EQ(result->channel, 0);
    EXPECT_TRUE(runtime.console().contains("WARNING: NKAudio : playSound - Failed on"));
    EXPECT_FALSE(*NKAudio::soundIsLoaded(broken));
    EXPECT_TRUE(NKAudio::soundChannels().empty());
}

TEST_F(AudioTest, NumbersOutOfRangeInARecordPlayAsIfAbsent) {
    // Each number is unusable in its own way: too large for a count, not a number, and negative.
    // With all three ignored, the sound plays once, for its full length, on the first free
    // channel, 1.
    auto odd = Table::record({{"file", "a.wav"}, {"loops", 1e300}, {"channel", std::nan("")}, {"duration", -5}});
    EXPECT_EQ(channelOf(NKAudio::playSound(Value(odd))), 1);
    // 300 ms is past the 200 ms tone, so a huge loop count taken at its word would still be
    // playing.
    runTo(300);
    EXPECT_FALSE(mixer.isPlaying(1)) << "played once, whole";
}

TEST_F(AudioTest, NothingGivenPrintsEachOperationsWarningAndDoesNothing) {
    struct Case {
        const char* text;
        std::function<void()> call;
    };
    // The wording and the order of "NKAudio" and "WARNING" differ between operations, so each text
    // is compared exactly as it is printed.
    const Case cases[] = {
        {"WARNING : NKAudio : playSound - soundInfo is nil!", [] { NKAudio::playSound(Value()); }},
        {"NKAudio : WARNING : Trying to load nil sound", [] { NKAudio::loadSound(Value()); }},
        {"WARNING : NKAudio : Trying to load nil Sound Group", [] { NKAudio::loadSoundGroup(Value()); }},
        {"NKAudio : WARNING : Trying to stop nil sound", [] { NKAudio::stopSound(Value()); }},
        {"NKAudio : WARNING : Trying to stop nil sound", [] { NKAudio::stopWithFadeOut(Value(), 10); }},
        {"NKAudio : WARNING : Trying to pause nil sound", [] { NKAudio::pauseSound(Value()); }},
        {"NKAudio : WARNING : Trying to resume nil sound", [] { NKAudio::resumeSound(Value()); }},
        {"NKAudio : WARNING : Trying to set volume of nil sound", [] { NKAudio::setSoundVolume(Value(), 1); }},
        {"WARNING : NKAudio : Trying to pause nil Sound Group", [] { NKAudio::pauseGroup(Value()); }},
        {"WARNING : NKAudio : Trying to resume nil Sound Group", [] { NKAudio::resumeGroup(Value()); }},
        {"WARNING : NKAudio : Trying to stop nil Sound Group", [] { NKAudio::stopGroup(Value()); }},
        {"NKAudio : WARNING : Trying to mute nil sound group", [] { NKAudio::muteGroup(Value()); }},
        {"NKAudio : WARNING : Trying to unmute nil sound group", [] { NKAudio::unmuteGroup(Value()); }},
        {"NKAudio : WARNING : Trying to check if nil sound is loaded", [] { NKAudio::soundIsLoaded(Value()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // With an empty console before each call, the comparison also proves that the operation
        // printed its one warning and nothing more.
        runtime.console().clear();
        c.call();
        EXPECT_EQ(runtime.console().lines(), std::vector<std::string>{c.text});
    }
    EXPECT_EQ(NKAudio::stopSound(Value()), std::nullopt);
    // None of the calls may reach the mixer, not even with a request that it would turn down.
    EXPECT_TRUE(mixer.history().empty());
}

TEST_F(AudioTest, BadRecordsGroupsAndFadeTimesStopWithTheirErrors) {
    struct Case {
        const char* text;
        std::function<void()> call;
    };
    // Nil only warns, but a value of the wrong kind throws. A play without a file reports
    // loadSound's text, because a record that is not loaded yet goes through loading first. A fade
    // time of "500" is refused too: text is not converted to a number.
    const Case cases[] = {
        {"ERROR : NKAudio : loadSound - soundInfo is not a table!", [] { NKAudio::loadSound(Value(3)); }},
        {"ERROR : NKAudio : loadSound - sound.file not found!",
         [] { NKAudio::loadSound(Value(Table::record({{"loops", 1}}))); }},
        {"ERROR : NKAudio : loadSound - sound.file not found!",
         [] { NKAudio::playSound(Value(Table::record({{"loops", 1}}))); }},
        {"NKAudio : Trying to load invalid Sound Group, expected table got string 'kGameSoundGroup'",
         [] { NKAudio::loadSoundGroup(Value("kGameSoundGroup")); }},
        {"ERROR : NKAudio : fadeOutSound - number expected got string instead in 'time' argument!",
         [] { NKAudio::stopWithFadeOut(Value(Table::record({{"file", "a.wav"}})), Value("500")); }},
        {"ERROR : NKAudio : fadeOutSound - number expected got nil instead in 'time' argument!",
         [] { NKAudio::stopWithFadeOut(Value(Table::record({{"file", "a.wav"}})), Value()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.call();
            // Reached only when the call returned normally. Without it a missing error would let
            // the case pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

}  // namespace
