/*
 * Checks settings held as one table in memory and mirrored in a JSON file. The file is read once,
 * at the first use; reads then come from the table, falling back to the caller's default and last
 * to a configuration module. A write changes the table and saves the whole of it unless told not
 * to, and the suspend and exit events save as well. The tests compare the table with the file's
 * decoded text to tell what has been saved from what has only changed.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

class SettingsStore : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    // Decodes the file itself and bypasses the settings in memory. Text that cannot be decoded
    // gives nil, so a lookup in it fails an expectation instead of dereferencing an empty result.
    static nk::Value fileValue() {
        auto v = nk::json::decode(fileText(NKSettings::kFileName));
        return v ? *v : nk::Value();
    }
    void dispatch(nk::SystemEventType type) { runtime.service<nk::SystemEvents>().dispatch({type, ""}); }
};

TEST_F(SettingsStore, ReadPrefersTheStoredValueThenTheDefaultThenTheConfiguration) {
    runtime.service<nk::ModuleLoader>().registerModule("NKConfig.NKSettingsConfig", [](const std::string&) {
        return nk::Value(nk::Table::record({{"fromConfig", "config"}, {"stored", "config"}}));
    });
    NKSettings::write("stored", false);
    struct Case {
        const char* key;
        nk::Value fallback;
        nk::Value expected;
    };
    // A stored false is a value and beats a default of true; only an absent key falls through. The
    // caller's default comes before the configuration, so "mine" wins over "config". Types are
    // compared too, so that nil and false are not confused.
    for (const Case& c : {Case{"stored", true, false}, Case{"absent", false, false},
                          Case{"absent", 3, 3}, Case{"fromConfig", {}, "config"},
                          Case{"fromConfig", "mine", "mine"}, Case{"nowhere", {}, {}}}) {
        SCOPED_TRACE(c.key);
        nk::Value v = NKSettings::read(c.key, c.fallback);
        EXPECT_EQ(v.type(), c.expected.type());
        EXPECT_EQ(v, c.expected);
    }
    EXPECT_TRUE(NKSettings::get()->get("absent").isNil()) << "a default is never stored";
}

TEST_F(SettingsStore, AbsentKeyWithoutConfigurationModuleReadsAsNothing) {
    EXPECT_TRUE(NKSettings::read("playCount").isNil());
}

TEST_F(SettingsStore, WriteWithoutValueRemovesTheKeyFromMapAndFile) {
    NKSettings::write("firstPlay", false);
    EXPECT_FALSE(fileValue()["firstPlay"].isNil());
    // Without a value the write stores nil, which removes the key from the table; the save that
    // follows drops it from the file.
    NKSettings::write("firstPlay");
    EXPECT_TRUE(NKSettings::get()->get("firstPlay").isNil());
    EXPECT_TRUE(fileValue()["firstPlay"].isNil());
}

TEST_F(SettingsStore, RecordsAreHandedOutByReferenceAndSavedWithTheirChanges) {
    NKSettings::write("kDailyReward", nk::Table::record({{"day", 1}, {"active", true}}));
    nk::Value reward = NKSettings::read("kDailyReward");
    // read returns the stored table itself, not a copy. Changing it changes the settings at once,
    // but nothing notices the change, so the file keeps day 1 until something saves.
    reward.asTable()->set("day", 2);
    EXPECT_EQ(NKSettings::read("kDailyReward")["day"].asNumber(), 2);
    EXPECT_EQ(fileValue()["kDailyReward"]["day"].asNumber(), 1) << "not saved before a save";
    dispatch(nk::SystemEventType::ApplicationSuspend);
    EXPECT_EQ(fileValue()["kDailyReward"]["day"].asNumber(), 2);
    reward.asTable()->set("day", 3);
    // Writing the same table back is how a caller saves such a change without waiting for a
    // suspend.
    NKSettings::write("kDailyReward", reward);
    EXPECT_EQ(fileValue()["kDailyReward"]["day"].asNumber(), 3);
}

TEST_F(SettingsStore, DontSaveLeavesTheFileUntilTheNextSave) {
    NKSettings::write("playCount", 1);
    // The third argument keeps the write in memory. The file still holds 1 and lacks the new key
    // until save() writes the table as a whole.
    NKSettings::write("playCount", 2, true);
    NKSettings::write("levelsKey", nk::Table::make(), true);
    EXPECT_EQ(fileValue()["playCount"].asNumber(), 1);
    EXPECT_TRUE(fileValue()["levelsKey"].isNil());
    NKSettings::save();
    EXPECT_EQ(fileValue()["playCount"].asNumber(), 2);
}

TEST_F(SettingsStore, SuspendAndExitSaveEvenWhenNothingChangedAndNothingElseDoes) {
    NKSettings::load();
    struct Case {
        nk::SystemEventType type;
        bool saves;
    };
    for (const Case& c : {Case{nk::SystemEventType::ApplicationSuspend, true},
                          Case{nk::SystemEventType::ApplicationExit, true},
                          Case{nk::SystemEventType::ApplicationResume, false},
                          Case{nk::SystemEventType::ApplicationStart, false}}) {
        // Removing the file first makes its existence afterwards proof of a save, even though no
        // setting was changed.
        std::filesystem::remove(pathOf(NKSettings::kFileName));
        dispatch(c.type);
        EXPECT_EQ(exists(NKSettings::kFileName), c.saves) << static_cast<int>(c.type);
    }
}

TEST_F(SettingsStore, FileIsReadOnceAtLoadAndNeverReloaded) {
    putFile(NKSettings::kFileName, "{\"kNKBgmEnabled\": false, \"Level1\": [10, 20]}");
    EXPECT_FALSE(NKSettings::read("kNKBgmEnabled", true).asBool());
    // JSON arrays become tables counted from 1, so index 2 is the second element, 20.
    EXPECT_EQ(NKSettings::read("Level1")[2].asNumber(), 20);
    // Once loaded, the table in memory rules: a file changed from outside is ignored and would be
    // overwritten by the next save.
    putFile(NKSettings::kFileName, "{\"kNKBgmEnabled\": true}");
    EXPECT_FALSE(NKSettings::read("kNKBgmEnabled", true).asBool());
}

TEST_F(SettingsStore, DamagedFileIsKeptAsideAndNotReplacedByTheNextSave) {
    // The text breaks off inside an object, as after an interrupted write. It reads as no settings
    // at all, and the original is kept under a "-damaged-1" name before a new file takes its
    // place, so the player's data can still be recovered by hand.
    const std::string damaged = "{\"playCount\": 41, \"levelsKey\": {";
    putFile(NKSettings::kFileName, damaged);
    EXPECT_TRUE(NKSettings::read("playCount").isNil());
    NKSettings::write("playCount", 1);
    EXPECT_EQ(fileText(std::string(NKSettings::kFileName) + "-damaged-1"), damaged);
    EXPECT_EQ(fileValue()["playCount"].asNumber(), 1);
}

TEST_F(SettingsStore, ModuleValueOffersTheFourOperations) {
    nk::Value m = NKSettings::moduleValue();
    m["write"].call({"kNKSfxEnabled", false, true});
    EXPECT_FALSE(exists(NKSettings::kFileName));
    EXPECT_FALSE(m["read"].call1({"kNKSfxEnabled", true}).asBool());
    m["save"].call();
    EXPECT_FALSE(fileValue()["kNKSfxEnabled"].asBool());
    // get hands out the very table that the settings use, so scripts and native code share one
    // state.
    EXPECT_EQ(m["get"].call1().asTable(), NKSettings::get());
}

}  // namespace
