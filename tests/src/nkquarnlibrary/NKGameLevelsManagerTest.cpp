// Level progress: the levels manager over the settings store, its first
// start, stored progress, stepping and the records it hands out.
#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "src/StartupFixture.hpp"

namespace {

using NKGameLevelsManager::Manager;

// The tests read progress back through `NKSettings` as well as from the manager, so a change that
// stayed in the manager's memory would show as a failure.
class LevelProgress : public startuptest::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        NKRequire::require("Constants");
        NKRequire::require("config");
    }
    // Six levels "L1".."L6", all but the first locked, each with its default progress.
    static nk::TablePtr params(int count = 6) {
        // Appended entries land at 1 to `count`, so `levels[2]` is "L2" and place and name agree
        // throughout the tests.
        auto levels = nk::Table::make();
        for (int i = 1; i <= count; ++i) {
            levels->append(nk::Table::record(
                {{"name", "L" + std::to_string(i)},
                 {"locked", i > 1},
                 {"savedInfos", nk::Table::record({{"complete", false}, {"medals", nk::Table::record({{"bosses", false}})}})}}));
        }
        return nk::Table::record({{"key", "levelsKey"}, {"levels", levels}});
    }
    nk::Value storedEntry(int i) { return NKSettings::read("levelsKey")["levels"][i]; }
    double current() { return NKSettings::read("levelsKey")["currentLevel"].asNumber(); }
};

TEST_F(LevelProgress, AFirstStartStoresTheFirstLevelAndOneEntryPerLevel) {
    auto p = params();
    auto m = Manager::create(p);
    EXPECT_EQ(current(), 1);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(storedEntry(i)["locked"].asBool(), i > 1) << i;
        EXPECT_EQ(storedEntry(i)["complete"], nk::Value(false)) << i;
    }
    // The entry is the level's own default record, now with `locked`.
    EXPECT_EQ(storedEntry(2), p->get("levels")[2]["savedInfos"]);
    // The manager's progress is the table the store holds, not a copy, so a change made through
    // one is seen through the other.
    EXPECT_EQ(m->savedInfos(), NKSettings::read("levelsKey").asTable());
    // Saved at once, not only in memory.
    EXPECT_EQ(NKTableToFile::read(NKSettings::kFileName)["levelsKey"]["currentLevel"].asNumber(), 1);
}

TEST_F(LevelProgress, StoredProgressOutranksTheListAndIsCompleted) {
    // The progress must be in the store before the manager is created, because creation merges it
    // with the list. Three entries are stored here for six levels.
    NKSettings::write("levelsKey", nk::json::decode(R"({"levels": [{"locked": false}, {"locked": true},
                                                               {"locked": false, "complete": true}],
                                                     "currentLevel": "three"})").value());
    auto m = Manager::create(params());
    // The list locks "L3", since 3 > 1, and the stored false replaces that.
    EXPECT_FALSE(m->getLevelForIndex(3)->get("locked").asBool());
    EXPECT_TRUE(m->getLevelForIndex(3)->get("savedInfos")["complete"].asBool());
    EXPECT_TRUE(storedEntry(6)["locked"].asBool()) << "missing entries come from the list";
    EXPECT_EQ(current(), 1) << "a current level that is no number starts over";
}

TEST_F(LevelProgress, HandedOutRecordsCarryTheirPlaceAndShareTheirProgress) {
    auto m = Manager::create(params());
    auto first = m->getLevelForIndex(1);
    EXPECT_EQ(first->get("index").asNumber(), 1);
    // Each end of the list lacks one neighbour: place 1 gives nil and 2, place 6 gives 5 and nil.
    EXPECT_TRUE(first->get("previousIndex").isNil());
    EXPECT_EQ(first->get("nextIndex").asNumber(), 2);
    auto last = m->getLevelForIndex(6);
    EXPECT_EQ(last->get("previousIndex").asNumber(), 5);
    EXPECT_TRUE(last->get("nextIndex").isNil());
    // Places run from 1 to 6, so 0 and 7 both give a null record rather than an error.
    EXPECT_FALSE(m->getLevelForIndex(7));
    EXPECT_FALSE(m->getLevelForIndex(0));
    EXPECT_EQ(m->getLevelForName("L4"), m->getLevelForIndex(4));
    EXPECT_FALSE(m->getLevelForName("nowhere"));

    // The run marks the level complete; the next write of any key saves it.
    first->get("savedInfos").asTable()->set("complete", true);
    // The record's `savedInfos` is the store's own table, so a write under another key takes the
    // change to the file with it.
    NKSettings::write("unrelated", 1);
    EXPECT_TRUE(NKTableToFile::read(NKSettings::kFileName)["levelsKey"]["levels"][1]["complete"].asBool());
}

TEST_F(LevelProgress, SteppingMovesOnlyToUnlockedLevelsInsideTheList) {
    auto m = Manager::create(params());
    EXPECT_FALSE(m->goToPreviousLevel(false)) << "from level 1";
    EXPECT_FALSE(m->goToNextLevel(false)) << "level 2 is locked";
    EXPECT_EQ(current(), 1);
    // With true the step unlocks its target before moving, and the lock is lifted both in the
    // stored entry and in the record handed out.
    EXPECT_TRUE(m->goToNextLevel(true));
    EXPECT_EQ(current(), 2);
    EXPECT_FALSE(storedEntry(2)["locked"].asBool());
    EXPECT_FALSE(m->getLevelForIndex(2)->get("locked").asBool());
    EXPECT_TRUE(m->goToPreviousLevel(false));
    EXPECT_EQ(m->getLevel(), m->getLevelForIndex(1));
    // `setLevel` moves to "L6" although that level is still locked; the lock holds back only
    // stepping.
    EXPECT_TRUE(m->setLevel("L6"));
    EXPECT_FALSE(m->goToNextLevel(true)) << "from the last level";
    EXPECT_EQ(current(), 6);
}

TEST_F(LevelProgress, SetLevelWithoutAPlaceFailsAndChangesNothing) {
    auto m = Manager::create(params());
    // A string is looked up as a level name first, so the unknown name reaches the number check as
    // nil and the message says "nil", not "string".
    for (auto [value, type] : {std::pair{nk::Value("nowhere"), "nil"}, {nk::Value(true), "boolean"},
                               {nk::Value(nk::Table::make()), "table"}}) {
        try {
            m->setLevel(value);
            ADD_FAILURE() << type;
        } catch (const nk::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("ERROR : NKGameLevelsManager : setLevel - number expected got ") + type + " instead.");
        }
    }
    EXPECT_EQ(current(), 1);
    m->setLevelLockedByName("L3", false);
    EXPECT_FALSE(storedEntry(3)["locked"].asBool());
    EXPECT_EQ(m->levelIndexByName("L3"), 3);
    EXPECT_FALSE(m->levelIndexByName("L9"));
}

TEST_F(LevelProgress, DefaultsFillTheParametersInPlace) {
    auto p = nk::Table::make();
    // The defaults are written into the caller's own table, which is why `p`, passed in empty, can
    // be inspected afterwards.
    auto m = Manager::create(p);
    EXPECT_EQ(p->get("key"), nk::Value("NKGameLevelsManager"));
    EXPECT_EQ(p->get("initialLevel").asNumber(), 1);
    EXPECT_TRUE(p->get("levels").isTable());
    EXPECT_EQ(NKSettings::read("NKGameLevelsManager")["currentLevel"].asNumber(), 1);
    // The default level list is empty, so even a forced step has nowhere to go, although the
    // current level is stored as 1.
    EXPECT_FALSE(m->goToNextLevel(true));
}

}  // namespace
