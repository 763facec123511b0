// The sound catalogue: its groups hold the very records of `sounds`, every
// name the game plays has a record whose files exist, and unknown names play
// nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "Configs/ConfigConstants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAudio.hpp"

namespace {

using nk::Table;
using nk::Value;

class AudioConfigTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    void SetUp() override {
        // The modules have to be registered before anything is loaded through the runtime, hence
        // this order.
        registerModules(runtime.service<nk::ModuleLoader>());
        NKAudio::load();
    }
    // Looks the record's file up among the resources. A folder does not count, since
    // `is_regular_file` is false for one.
    bool fileExists(const Value& record) {
        return std::filesystem::is_regular_file(
            runtime.pathForFile(nk::get(record, "file").asString(""), nk::Directory::Resource));
    }
};

TEST_F(AudioConfigTest, TheMenuMusicInSoundsIsTheRecordHeldByTheGeneralGroup) {
    Value menu = NKAudioConfig::sound("BGMMenu");
    Value group = NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup);
    ASSERT_TRUE(menu.isTable());
    // A group is a set whose keys are the records themselves, so this lookup succeeds only if the
    // menu music is the very same table, not one with equal fields.
    EXPECT_TRUE(group.asTable()->get(menu).truthy());
    NKAudio::loadSoundGroup(group);
    // Messages from loading are dropped here, so that the check below sees only what playing
    // prints.
    runtime.console().clear();
    int channel = NKAudio::playSound(menu)->channel;
    EXPECT_FALSE(runtime.console().contains("was not loaded")) << "playing by name plays the loaded record";
    // The 1 matches the single sound started above. Stopping goes through the group, yet it
    // reaches a sound that was played by its own record.
    EXPECT_EQ(NKAudio::stopGroup(group), (std::pair{1, true}));
    EXPECT_FALSE(runtime.service<nk::Mixer>().isPlaying(channel));
}

TEST_F(AudioConfigTest, TheGeneralGroupHasTwoMusicStreamsAndThirtyFiveOldMediaEffects) {
    int musics = 0, effects = 0;
    // The records are the keys here; the values are mere markers and are ignored.
    NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup).asTable()->forEach([&](const Value& r, const Value&) {
        EXPECT_TRUE(fileExists(r)) << nk::get(r, "file").toString();
        // `isBackground` divides the group: music must loop without end, marked by -1, while
        // effects must name the "sfx" interface and have no loop count at all.
        if (nk::get(r, "isBackground").truthy()) {
            ++musics;
            EXPECT_EQ(nk::get(r, "loops"), Value(-1));
        } else {
            ++effects;
            EXPECT_EQ(nk::get(r, "mediaAPIType"), Value("sfx"));
            EXPECT_TRUE(nk::get(r, "loops").isNil());
        }
    });
    // Exact counts make a record that is added to or dropped from the group fail here, even if its
    // file exists.
    EXPECT_EQ(musics, 2);
    EXPECT_EQ(effects, 35);
}

TEST_F(AudioConfigTest, EveryNameTheRunPlaysHasARecordWithFilesThatExist) {
    const char* names[] = {
        "BGMGame1", "BGMGame2", "BGMGameBoss", "ChopperLoop", "ShootFlamesStart", "ShootFlamesLoop",
        "ReviveLoop", "Revive", "Victory", "Survivor", "Collision", "ExplosionSmall", "ExplosionBig",
        "ExplosionBoss", "BulletHitPlayer", "BulletHitEnemy", "BulletHitObstacle", "GetCoin", "GetGem",
        "PickupSpecialWeapon", "PickupRepair", "PickupMagnet", "Pickup2x", "ShootSingle", "ShootSpread",
        "ShootRocket", "ShootMissile", "ShootLaser1", "ShootLaser2", "ShootSingularity1", "ShootSingularity2",
    };
    // Every name below is expected in this one group, the music tracks included.
    Value game = NKAudioConfig::group(NKAudioConfig::kGameSoundGroup);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Value r = NKAudioConfig::sound(name);
        ASSERT_TRUE(r.isTable());
        // A title is a list of variants and a single sound is a plain record, whose list length is
        // 0. That length decides which of the two is being checked.
        std::size_t variants = r.asTable()->length();
        // Collects the records that can actually sound: the record itself when there are no
        // variants, otherwise entries 1 to `variants`. A title with three variants gives three
        // records to check, and the title itself is left out.
        std::vector<Value> played = variants ? std::vector<Value>{} : std::vector<Value>{r};
        for (std::size_t i = 1; i <= variants; ++i) played.push_back(r.asTable()->get(static_cast<double>(i)));
        for (const Value& v : played) {
            EXPECT_TRUE(fileExists(v)) << nk::get(v, "file").toString();
            // Loading works group by group, so a variant absent from the group would not be loaded
            // with it.
            EXPECT_TRUE(game.asTable()->get(v).truthy()) << "the group holds what plays";
        }
    }
}

TEST_F(AudioConfigTest, EveryVehicleDeathSoundIsATitleOfTwoOrThreeVariantsWithFiles) {
    // The table maps a vehicle to the name of its sound, so the trace names the vehicle whose
    // entry is wrong.
    ConfigConstants::build()->get("vehicleDeathSounds").asTable()->forEach([&](const Value& vehicle, const Value& name) {
        SCOPED_TRACE(vehicle.toString());
        Value title = NKAudioConfig::sound(name.asString(""));
        ASSERT_TRUE(title.isTable()) << name.toString();
        std::size_t n = title.asTable()->length();
        // With a single variant a title would repeat itself at each death, so the lower bound
        // matters as much as the upper one.
        EXPECT_TRUE(n == 2 || n == 3);
        for (std::size_t i = 1; i <= n; ++i) EXPECT_TRUE(fileExists(title.asTable()->get(static_cast<double>(i))));
    });
}

TEST_F(AudioConfigTest, LoopsRepeatUntilStoppedAndRapidEffectsKeepAnInterval) {
    // `loops` means a loop count of exactly -1, and `interval` that a numeric `minimumInterval` is
    // present, whatever its size. A `variants` of 0 stands for a single record.
    struct Case {
        const char* name;
        bool music, loops, interval;
        std::size_t variants;
    };
    const Case cases[] = {
        {"BGMGame1", true, true, false, 0},        {"BGMGameBoss", true, true, false, 0},
        {"ChopperLoop", false, true, false, 0},    {"ShootFlamesLoop", false, true, false, 0},
        {"ReviveLoop", false, true, false, 0},     {"GetCoin", false, false, true, 0},
        {"ShootSingle", false, false, true, 0},    {"ShootSingularity2", false, false, true, 0},
        {"BulletHitEnemy", false, false, true, 3}, {"BulletHitPlayer", false, false, true, 2},
        {"ExplosionSmall", false, false, false, 3}, {"ExplosionBoss", false, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value r = NKAudioConfig::sound(c.name);
        EXPECT_EQ(nk::get(r, "isBackground").truthy(), c.music);
        EXPECT_EQ(nk::get(r, "loops") == Value(-1), c.loops);
        // For sounds with variants the interval is read from the title, not from a variant:
        // "BulletHitEnemy" has three variants and one interval for them together.
        EXPECT_EQ(nk::get(r, "minimumInterval").isNumber(), c.interval);
        EXPECT_EQ(r.asTable()->length(), c.variants);
    }
}

TEST_F(AudioConfigTest, AnUnknownNameGivesNothingAndPlayingItOnlyWarns) {
    Value unknown = NKAudioConfig::sound("NoSuchSound");
    EXPECT_TRUE(unknown.isNil());
    // `playSound` must accept nil and give back an empty result, so callers have to check before
    // using it, unlike the menu music test, which knows its sound exists.
    EXPECT_FALSE(NKAudio::playSound(unknown));
    EXPECT_TRUE(runtime.console().contains("WARNING : NKAudio : playSound - soundInfo is nil!"));
}

TEST(AudioConfigBuilders, EachGroupHoldsTheVariantsOfItsTitlesAndTheLastGroupWinsAName) {
    // Three small records are enough: `a` and `b` become variants of one title, and `c` is the one
    // that gets displaced.
    auto a = Table::record({{"file", "a"}}), b = Table::record({{"file", "b"}}), c = Table::record({{"file", "c"}});
    auto title = Table::list({Value(a), Value(b)});
    auto built = NKAudioConfig::fromGroupBuilders(Table::record({
        {"one", Table::record({{"Hit", title}, {"Same", c}})},
        {"two", Table::record({{"Same", a}})},
    }));
    // Group "one" must contain `a` and `b`, taken out of the title "Hit".
    auto one = nk::get(nk::get(Value(built), "groups"), "one").asTable();
    EXPECT_TRUE(one->get(Value(a)).truthy());
    EXPECT_TRUE(one->get(Value(b)).truthy());
    EXPECT_FALSE(one->get(Value(title)).truthy()) << "never the title itself";
    // By name the title stays whole, so the two views differ on purpose: `sounds` keeps titles,
    // `groups` keeps what is inside them.
    EXPECT_EQ(nk::get(nk::get(Value(built), "sounds"), "Hit"), Value(title));
    // Both groups define "Same", first as `c` and then as `a`; the name ends up with `a`.
    EXPECT_EQ(nk::get(nk::get(Value(built), "sounds"), "Same"), Value(a));
}

}  // namespace
