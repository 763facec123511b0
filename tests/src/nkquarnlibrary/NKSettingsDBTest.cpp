/*
 * Checks a store of settings kept as rows in an SQLite file. Each test first sets a global list of
 * keys with default values, then opens the connection and calls init, which creates the table and
 * adds the rows; save and load work on those rows afterwards. Failures are not thrown but written
 * to the runtime's console, so the tests count its lines. The last tests cover the module's own
 * start and end and the copying of a ready-made database.
 */
#include <gtest/gtest.h>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/db/Sqlite.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKDB.hpp"
#include "nkquarnlibrary/NKSettingsDB.hpp"
#include "PersistenceTestSupport.hpp"

using namespace persistence_test;

namespace {

class SettingsDatabase : public ::testing::Test {
protected:
    nk::Runtime runtime{optionsWithOwnResources()};

    // Has to run before init, which takes the known keys from this global. One default is text and
    // the other a number, to show that both are stored.
    void configureDefaults() {
        runtime.setGlobal("configNKSettings",
                          nk::Table::list({nk::Table::record({{"key", "music"}, {"defaultValue", "on"}}),
                                           nk::Table::record({{"key", "speed"}, {"defaultValue", 2}})}));
    }
};

TEST_F(SettingsDatabase, DefaultsFillOnlyMissingRowsAndValuesComeBackAsText) {
    configureDefaults();
    NKSettingsDB::connection();
    NKSettingsDB::init();
    EXPECT_EQ(NKSettingsDB::load("speed").asString(), "2");
    NKSettingsDB::save("music", "off");
    // A second init stands for the next start of the program. It must leave the saved "off" alone
    // and not put "on" back.
    NKSettingsDB::init();
    EXPECT_EQ(NKSettingsDB::load("music").asString(), "off");
}

TEST_F(SettingsDatabase, UnknownKeysAreNeverAddedAndAreReported) {
    configureDefaults();
    NKSettingsDB::connection();
    NKSettingsDB::init();
    NKSettingsDB::save("ghost", "x");
    EXPECT_TRUE(runtime.console().lines().empty()) << "the save reports only in debug builds";
    runtime.setGlobal("configNK", nk::Table::record({{"debug", true}}));
    NKSettingsDB::save("ghost", "x");
    EXPECT_TRUE(NKSettingsDB::load("ghost").isNil());
    // With debug on, the save and the load each report once, which makes two. The earlier save,
    // made without debug, left no line.
    EXPECT_EQ(runtime.console().count("ERROR: [NKSettings DB] Key: ghost not found. Verify config file."), 2u);
}

TEST_F(SettingsDatabase, KeysAndValuesAreBoundNotSpliced) {
    // The quote and bracket would end a literal if the key were pasted into the statement. Loading
    // the value back proves that the table survived and the key was stored as it is.
    const std::string key = "k'); DROP TABLE settings; --";
    runtime.setGlobal("configNKSettings", nk::Table::list({nk::Table::record({{"key", key}, {"defaultValue", "a'b"}})}));
    NKSettingsDB::connection();
    NKSettingsDB::init();
    EXPECT_EQ(NKSettingsDB::load(key).asString(), "a'b");
    NKSettingsDB::save(key, "\"quoted\" ' value");
    EXPECT_EQ(NKSettingsDB::load(key).asString(), "\"quoted\" ' value");
}

TEST_F(SettingsDatabase, EveryFailedStatementWarnsWithSQLitesMessage) {
    configureDefaults();
    putFile(NKDB::kFileName, "not a database, though long enough to be read as one by SQLite");
    // SQLite reads the file's header only when a statement needs it, so opening succeeds and the
    // first warning comes from init.
    NKSettingsDB::connection();
    NKSettingsDB::init();
    NKSettingsDB::save("music", "off");
    EXPECT_TRUE(NKSettingsDB::load("music").isNil());
    for (const char* line : {"WARNING : NKSettingsDB : init - cannot create the settings table: file is not a database",
                             "WARNING : NKSettingsDB : save - cannot save music: file is not a database",
                             "WARNING : NKSettingsDB : load - cannot load music: file is not a database"}) {
        EXPECT_EQ(runtime.console().count(line), 1u) << line;
    }
    // Three in total means that init gives up after the table fails and does not warn again for
    // the two default rows.
    EXPECT_EQ(runtime.console().lines().size(), 3u);
}

TEST_F(SettingsDatabase, LoadingTheModuleUsesDataDbAndExitClosesIt) {
    configureDefaults();
    registerModules(runtime.service<nk::ModuleLoader>());
    auto loaded = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKSettingsDB");
    ASSERT_TRUE(loaded.found);
    // Loading the module is enough: no test code opens the connection or calls init here. A
    // suspended program may resume, so the database stays open then and is closed on exit.
    EXPECT_EQ(loaded.value["load"].call1({"music"}).asString(), "on");
    EXPECT_TRUE(exists(NKDB::kFileName));
    auto db = runtime.global("db").as<nk::sqlite::Database>();
    ASSERT_TRUE(db);
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, ""});
    EXPECT_TRUE(db->isOpen());
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, ""});
    EXPECT_FALSE(db->isOpen());
}

TEST_F(SettingsDatabase, SeedDatabaseIsCopiedOverDataDb) {
    putFile("assets/Database/seed.sqlite", "seed bytes", nk::Directory::Resource);
    // The old content is longer than the seed, so a copy that did not truncate the file would
    // leave a tail behind. When the seed is missing, the copy returns false and the present file
    // is untouched.
    putFile(NKDB::kFileName, "old bytes that are longer");
    EXPECT_TRUE(NKDB::copyDefaultDB("assets/Database/", "seed.sqlite"));
    EXPECT_EQ(fileText(NKDB::kFileName), "seed bytes");
    EXPECT_EQ(NKDB::path(), pathOf(NKDB::kFileName).string());
    EXPECT_FALSE(NKDB::copyDefaultDB("assets/Database/", "missing.sqlite"));
    EXPECT_EQ(fileText(NKDB::kFileName), "seed bytes");
}

}  // namespace
