// The saved-games database on the real runtime: the first start's statements,
// later starts, seeds with rows, fresh saved-game objects, and the files
// start-up meets that are missing, not databases or hold a damaged set.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Configs/SavedGamesDB.hpp"
#include "engine/core/Error.hpp"
#include "engine/db/Sqlite.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/StartupFixture.hpp"
#include "src/nkquarnlibrary/PersistenceTestSupport.hpp"

namespace {

using persistence_test::exists;
using persistence_test::pathOf;

// Reads the committed SQL script from the source tree, so the tests build their seed from the real
// schema and not from a copy. If the script cannot be opened the result is empty, and the seed
// would get only the rows passed to putSeed.
std::string seedSql() {
    std::ifstream in(std::string(PLUMES_SOURCE_DIR) + "/tools/seeddb/saves.sql");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SavedGames : public startuptest::StartupFixture {
protected:
    // Takes the options with own resources because putSeed and some tests write into the resource
    // directory.
    SavedGames() : StartupFixture(persistence_test::optionsWithOwnResources()) {}

    // The seed in this runtime's resource directory: the committed schema and `rows`.
    void putSeed(const std::string& rows = "") {
        auto path = pathOf("assets/Database/saves.sqlite", nk::Directory::Resource);
        // SQLite creates a missing file but not a missing folder, so the folders have to come
        // first.
        std::filesystem::create_directories(path.parent_path());
        auto db = nk::sqlite::Database::open(path);
        // The rows run after the schema in the same call, since they need its tables. The
        // assertion leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(db && db->execute(seedSql() + rows)) << (db ? db->lastError() : "");
    }

    // Loads the module with the trace on.
    void loadTraced() {
        // The trace has to be set before the require, because the module sends its start-up
        // statements while it loads.
        RecordPersistence::setTrace([this](const std::string&, const std::string& sql) { statements.push_back(sql); });
        NKRequire::require(SavedGamesDB::kModulePath);
    }

    // Opens the file anew and reads the first column of the first row, so it sees what is stored
    // and not what a saved-game object holds in memory. NULL and a missing row come back as text,
    // which makes a failed comparison show the reason.
    std::string cell(const std::string& file, const std::string& sql) {
        auto db = nk::sqlite::Database::open(pathOf(file));
        auto st = db->prepare(sql);
        if (!st.stepRow()) return "no row: " + st.errorMessage();
        return st.columnText(0).value_or("NULL");
    }

    // A second runtime on the same documents and resources, as after a restart.
    std::unique_ptr<nk::Runtime> restart() {
        // Only the two directories are carried over, so the new runtime knows nothing but what was
        // saved to disk. The modules are registered again so that the next require runs the
        // start-up afresh.
        auto options = nk::RuntimeOptions::forTests();
        options.documentsDir = runtime.directory(nk::Directory::Documents);
        options.resourceDir = runtime.directory(nk::Directory::Resource);
        auto next = std::make_unique<nk::Runtime>(options);
        registerModules(next->service<nk::ModuleLoader>());
        return next;
    }

    std::vector<std::string> statements;
};

// What one getCurrentSavedGame call sends: first the row that points to the current game, then the
// saved game it points to.
const std::vector<std::string> kReadCurrent = {"select * from currentsavedgame where id='1'",
                                               "select * from savedgames where id='1'"};

}  // namespace

TEST_F(SavedGames, AFirstStartCopiesTheSeedAndCreatesRowOneOfBothTables) {
    putSeed();
    loadTraced();
    // The order matters: savedgames gets its row first, because the currentsavedgame row refers to
    // it by id 1. Each insert comes only after a select for the row. The first insert names just
    // the six sets, which is why the equipped columns stay NULL.
    EXPECT_EQ(statements,
              (std::vector<std::string>{
                  "select * from savedgames where id='1'",
                  "insert into savedgames ('unlocked_vehicles','unlocked_weapons','unlocked_sideweapons',"
                  "'notviewed_vehicles','notviewed_weapons','notviewed_sideweapons') values "
                  "('{}','{}','{}','{}','{}','{}')",
                  "select * from currentsavedgame where id='1'", "select * from savedgames where id='1'",
                  "insert into currentsavedgame ('saved_game_id') values ('1')"}));
    EXPECT_EQ(cell("saves.sqlite", "select equipped_vehicle from savedgames where id=1"), "NULL");
    EXPECT_EQ(cell("saves.sqlite", "select notviewed_weapons from savedgames where id=1"), "{}");
    EXPECT_EQ(cell("saves.sqlite", "select saved_game_id from currentsavedgame where id=1"), "1");

    // Drops the start-up statements so that the comparison covers only this one call.
    statements.clear();
    auto game = SavedGamesDB::getCurrentSavedGame();
    EXPECT_EQ(statements, kReadCurrent);
    // A NULL column reads as nil, while a stored '{}' reads as an empty table.
    EXPECT_TRUE(game->get("equipped_weapon").isNil());
    EXPECT_TRUE(game->get("unlocked_weapons").asTable()->entries().empty());
}

TEST_F(SavedGames, ALaterStartFindsBothRowsAndInsertsNothing) {
    putSeed();
    NKRequire::require(SavedGamesDB::kModulePath);
    auto game = SavedGamesDB::getCurrentSavedGame();
    game->set("equipped_weapon", "kWeaponLaser");
    // Without the save the restarted runtime would not see the weapon, as it shares only the
    // files.
    game->save();

    auto next = restart();
    std::vector<std::string> again;
    // Set between the restart and the require, so that it records just the second start: two
    // selects and no insert.
    RecordPersistence::setTrace([&](const std::string&, const std::string& sql) { again.push_back(sql); });
    NKRequire::require(SavedGamesDB::kModulePath);
    EXPECT_EQ(again, (std::vector<std::string>{"select * from savedgames where id='1'",
                                               "select * from currentsavedgame where id='1'"}));
    EXPECT_EQ(SavedGamesDB::getCurrentSavedGame()->get("equipped_weapon").asString(), "kWeaponLaser");
}

TEST_F(SavedGames, ASeedWithBothRowsIsUsedAsItIs) {
    putSeed("INSERT INTO savedgames (id, equipped_vehicle, unlocked_weapons) VALUES (1, 'kVehiclePlayer', "
            "'{\"kWeaponFlame\": true}');"
            "INSERT INTO currentsavedgame (id, saved_game_id) VALUES (1, 1);");
    loadTraced();
    // No statement may begin with insert, as both rows are already in the seed.
    for (const auto& s : statements) EXPECT_EQ(s.rfind("insert", 0), std::string::npos) << s;
    auto game = SavedGamesDB::getCurrentSavedGame();
    EXPECT_EQ(game->get("equipped_vehicle").asString(), "kVehiclePlayer");
    EXPECT_TRUE(game->get("unlocked_weapons")["kWeaponFlame"].asBool());
    // The seed row leaves this column out, so it is NULL and not '{}' as after a first start; both
    // must read as an empty set.
    EXPECT_TRUE(game->get("notviewed_weapons").asTable()->entries().empty()) << "a NULL set reads as empty";
}

TEST_F(SavedGames, EveryCallGivesAFreshObject) {
    putSeed();
    NKRequire::require(SavedGamesDB::kModulePath);
    auto first = SavedGamesDB::getCurrentSavedGame();
    auto second = SavedGamesDB::getCurrentSavedGame();
    // Compares the pointers, so two calls must give two objects even though they show the same
    // row.
    EXPECT_NE(first, second);
    first->get("unlocked_weapons").asTable()->set("kWeaponLaser", true);
    first->save();
    // second was read before the save and keeps its old state; only a new call sees the change.
    // Code that holds a saved game for long has to fetch it again.
    EXPECT_TRUE(second->get("unlocked_weapons").asTable()->entries().empty());
    EXPECT_TRUE(SavedGamesDB::getCurrentSavedGame()->get("unlocked_weapons")["kWeaponLaser"].asBool());
}

TEST_F(SavedGames, WithoutDatabaseAndSeedStartupStopsNamingTheSeedAndMakesNoFile) {
    std::string message;
    try {
        SavedGamesDB::load();
    } catch (const nk::Error& e) {
        message = e.what();
    }
    // message stays empty if load() does not throw, so this check also fails when start-up goes on
    // without a database.
    EXPECT_EQ(message, "ERROR : SavedGamesDB : load - no saves.sqlite and no seed database assets/Database/saves.sqlite");
    EXPECT_EQ(SavedGamesDB::loadError(), message);
    // SQLite creates the file when a missing database is opened for writing, so this shows that
    // the refusal left no empty one behind for the next start to find.
    EXPECT_FALSE(exists("saves.sqlite"));
}

TEST_F(SavedGames, AFileThatIsNoDatabaseIsKeptAsideAndTheSeedCopiedAgain) {
    putSeed();
    const std::string bytes = "these bytes were never a database, but a file this long looks like one";
    persistence_test::putFile("saves.sqlite", bytes);
    NKRequire::require(SavedGamesDB::kModulePath);
    EXPECT_EQ(runtime.console().count("WARNING : SavedGamesDB : load - saves.sqlite is damaged "
                                      "(file is not a database); it is kept aside and the seed copied again"),
              1u);
    // The unreadable file is kept byte for byte under a numbered name, while saves.sqlite is
    // replaced by the seed and gets its rows as on a first start.
    EXPECT_EQ(persistence_test::fileText("saves.sqlite-damaged-1"), bytes);
    EXPECT_EQ(cell("saves.sqlite", "select saved_game_id from currentsavedgame"), "1");
}

TEST_F(SavedGames, ADamagedSeedStopsEveryStartNamingItAndLeavesNoCopyBehind) {
    const std::string seedBytes = "these bytes were never a database, but a file this long looks like one";
    auto seed = pathOf("assets/Database/saves.sqlite", nk::Directory::Resource);
    std::filesystem::create_directories(seed.parent_path());
    persistence_test::putFile("assets/Database/saves.sqlite", seedBytes, nk::Directory::Resource);
    // The player's file exists but is empty, so start-up sets it aside and turns to the seed,
    // which is damaged too.
    persistence_test::putFile("saves.sqlite", "");
    // The first pass uses the fixture's own runtime, the second a restarted one. After the first
    // the player's file is already set aside, so the second has nothing to keep and must not make
    // a -damaged-2.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto next = start == 0 ? nullptr : restart();
        try {
            SavedGamesDB::load();
            // Reached only if load() returns. It records a failure without throwing, so the catch
            // below does not hide it.
            ADD_FAILURE() << "no stop";
        } catch (const nk::FileRefusal& e) {
            EXPECT_EQ(e.file(), seed);
            EXPECT_EQ(std::string(e.what()), "ERROR : SavedGamesDB : load - the seed database " + seed.string() +
                                                 " is damaged (file is not a database); it is left as it is");
        }
    }
    EXPECT_EQ(persistence_test::fileText("saves.sqlite-damaged-1"), "") << "the player's own file is kept";
    EXPECT_FALSE(exists("saves.sqlite-damaged-2"));
    EXPECT_FALSE(exists("saves.sqlite"));
    EXPECT_EQ(persistence_test::fileText("assets/Database/saves.sqlite", nk::Directory::Resource), seedBytes);
}

TEST_F(SavedGames, ASetThatDoesNotDecodeIsKeptInACopyAndReadsAsEmptyFromThenOn) {
    // The first set is JSON cut off in the middle. The second is valid JSON but a list, which
    // still decodes, so only the first counts as damaged.
    putSeed("INSERT INTO savedgames (id, unlocked_weapons, notviewed_weapons) VALUES (1, '{\"kWeaponLaser\": tr', "
            "'[\"not\", \"a set\"]');"
            "INSERT INTO currentsavedgame (id, saved_game_id) VALUES (1, 1);");
    NKRequire::require(SavedGamesDB::kModulePath);
    auto game = SavedGamesDB::getCurrentSavedGame();
    EXPECT_TRUE(game->get("unlocked_weapons").asTable()->entries().empty());
    // The broken text is replaced in the live row, and the copy made beforehand still holds it, so
    // nothing of the player's data is lost.
    EXPECT_EQ(cell("saves.sqlite", "select unlocked_weapons from savedgames"), "{}");
    EXPECT_EQ(cell("saves.sqlite-damaged-1", "select unlocked_weapons from savedgames"), "{\"kWeaponLaser\": tr");
    EXPECT_EQ(persistence_test::hits().size(), 1u) << "a list is a record: only the broken text is damaged";

    // The row now holds '{}', so the second start finds nothing damaged and makes no further copy.
    auto next = restart();
    NKRequire::require(SavedGamesDB::kModulePath);
    EXPECT_FALSE(exists("saves.sqlite-damaged-2"));
    EXPECT_TRUE(persistence_test::hits().empty());
}
