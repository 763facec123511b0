// The audio player on the devices that change its path: old Android versions
// send marked effects through the older media interface; on iOS another
// app's audio at start turns both switches off for that run.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSession.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/audio/OldMedia.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "support/PrivateResources.hpp"
#include "support/ToneFile.hpp"

namespace {

using nk::OldMediaEvent;
using nk::Table;
using nk::Value;

// One device and the path expected on it: oldMedia is the expected answer and is never passed to
// the player.
struct Device {
    const char* name;
    const char* version;
    bool oldMedia;
};

// The platform is set before NKAudio::load, so whatever the player decides while loading already
// sees the device under test.
class AudioOnDevice : public ::testing::TestWithParam<Device> {
protected:
    nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
    void SetUp() override {
        testsupport::writeTone(runtime.directory(nk::Directory::Resource) / "pop.wav", 440, 0.2);
        auto& device = runtime.service<nk::DeviceProfile>();
        device.platformName = GetParam().name;
        device.platformVersion = GetParam().version;
        NKAudio::load();
    }
};

TEST_P(AudioOnDevice, MarkedEffectsTakeTheOldMediaPathOnlyBeforeAndroid5) {
    auto& old = runtime.service<nk::OldMedia>();
    auto& mixer = runtime.service<nk::Mixer>();
    // Three records of one file that differ only in their marks, so the path taken can depend on
    // nothing but mediaAPIType, isBackground and the device. The music carries the "sfx" mark as
    // well, to show that isBackground outweighs it.
    auto sfx = Value(Table::record({{"file", "pop.wav"}, {"mediaAPIType", "sfx"}}));
    auto sound = Value(Table::record({{"file", "pop.wav"}, {"mediaAPIType", "sound"}}));
    auto music = Value(Table::record({{"file", "pop.wav"}, {"mediaAPIType", "sfx"}, {"isBackground", true}}));
    NKAudio::loadSound(sfx);
    NKAudio::loadSound(music);
    auto sfxPlay = NKAudio::playSound(sfx);
    auto soundPlay = NKAudio::playSound(sound);
    // The result is kept and checked only for old devices, where the stop has to be counted
    // although the mixer never had this sound.
    auto stopped = NKAudio::stopSound(sound);
    EXPECT_TRUE(NKAudio::playSound(music)) << "music never takes the old path";
    // On other devices the marks have no effect: all three plays, effect, sound and music, reach
    // the mixer and both marked ones give a result.
    if (!GetParam().oldMedia) {
        EXPECT_TRUE(old.history().empty());
        EXPECT_TRUE(sfxPlay && soundPlay);
        EXPECT_EQ(std::count_if(mixer.history().begin(), mixer.history().end(),
                                [](const auto& e) { return e.kind == nk::MixerEvent::Kind::Play; }),
                  3);
        return;
    }
    // The old path plays without giving a result, so an empty return here does not mean that the
    // sound was refused. The history below shows that it did play.
    EXPECT_FALSE(sfxPlay);
    EXPECT_FALSE(soundPlay);
    EXPECT_EQ(stopped, (std::pair{1, true}));
    // Loading "sfx" gives the first entry and playing it the second. The "sound" was never loaded
    // and is played straight from its file as the third, and stopping it is the fourth. Loading
    // and playing the music add nothing.
    ASSERT_EQ(old.history().size(), 4u);
    EXPECT_EQ(old.history()[0].kind, OldMediaEvent::Kind::LoadEventSound);
    EXPECT_EQ(old.history()[1].kind, OldMediaEvent::Kind::PlayEventSound);
    EXPECT_EQ(old.history()[2].kind, OldMediaEvent::Kind::PlaySound);
    EXPECT_TRUE(old.history()[2].file.ends_with("pop.wav"));
    EXPECT_EQ(old.history()[3].kind, OldMediaEvent::Kind::StopSound);
    EXPECT_TRUE(runtime.console().contains("NKAudio : loading sound with old media api : \t"));
    EXPECT_FALSE(runtime.console().contains("playing sound was not loaded")) << "a 'sound' needs no handle";
    // The music is the one play left for the mixer.
    ASSERT_EQ(mixer.history().size(), 1u);
    EXPECT_EQ(mixer.history()[0].kind, nk::MixerEvent::Kind::Play);
}

// The versions sit around the limit of 5. "10" would count as lower than "5" if compared as text,
// so it demands a comparison by number. The iPhone and Linux entries have versions below 5 and
// show that the number matters on Android only.
INSTANTIATE_TEST_SUITE_P(Devices, AudioOnDevice,
                         ::testing::Values(Device{"Android", "4.4.2", true}, Device{"Android", "2.3", true},
                                           Device{"Android", "5.0", false}, Device{"Android", "10", false},
                                           Device{"iPhone OS", "4.3", false}, Device{"Linux", "4.19", false}),
                         [](const auto& info) {
                             // The framework accepts only letters, digits and underscores in test
                             // names, so "Android_4.4.2" becomes "Android_4_4_2" and "iPhone
                             // OS_4.3" becomes "iPhone_OS_4_3".
                             std::string n = std::string(info.param.name) + "_" + info.param.version;
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

TEST(AudioOnIPhone, OtherAudioAtStartTurnsBothSwitchesOffForThisRunOnly) {
    for (bool other : {false, true}) {
        SCOPED_TRACE(other);
        // Built inside the loop so that the pass with other audio inherits no switches or session
        // history from the one before.
        nk::Runtime runtime{testsupport::optionsWithPrivateResources()};
        auto& device = runtime.service<nk::DeviceProfile>();
        device.platformName = "iPhone OS";
        device.otherAudioPlaying = other;
        NKAudio::load();
        EXPECT_EQ(NKAudio::isBgmEnabled(), !other);
        EXPECT_EQ(NKAudio::isSfxEnabled(), !other);
        // Nil means that nothing was ever written under the key. A stored false would keep the
        // music off in later runs as well.
        EXPECT_TRUE(NKSettings::read("kNKBgmEnabled").isNil()) << "the stored switch is untouched";
        EXPECT_TRUE(NKSettings::read("kNKSfxEnabled").isNil());
        const auto& session = runtime.service<nk::AudioSession>().history();
        // The ambient mode is set first and the question about other audio comes second, in both
        // passes.
        ASSERT_EQ(session.size(), 2u);
        EXPECT_EQ(session[0], "mode ambient");
        EXPECT_EQ(session[1], other ? "other audio playing" : "no other audio");
    }
}

}  // namespace
