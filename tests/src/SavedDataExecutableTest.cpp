// The game's executable keeps the saved game in "saves.sqlite" of its
// documents: a fresh install gets row 1 of both tables with the free starting
// items unlocked and viewed, a second start adds nothing, and a build without
// its seed database does not start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/db/Sqlite.hpp"
#include "engine/files/FileIO.hpp"
#include "support/GameProcess.hpp"

namespace {

namespace fs = std::filesystem;
using testsupport::freshDir;
using testsupport::runGame;

// Every row of a table as "col=value|col=value".
std::vector<std::string> rows(const fs::path& file, const std::string& table) {
    // Ordering by id makes the result comparable with a fixed list. Columns come in the table's
    // own order, and a null is written as NULL, which tells it from an empty text, as in
    // `a=NULL|b=`.
    std::vector<std::string> out;
    auto db = nk::sqlite::Database::open(file);
    auto st = db->prepare("select * from " + table + " order by id");
    while (st.stepRow()) {
        std::string row;
        for (int c = 0; c < st.columnCount(); ++c) {
            if (c) row += '|';
            row += st.columnName(c) + "=" + st.columnText(c).value_or("NULL");
        }
        out.push_back(row);
    }
    return out;
}

// Two levels up from the executable, then down again: `build/bin/game` gives `build/resources`.
fs::path resourceDir() { return fs::path(PLUMES_GAME_EXECUTABLE).parent_path().parent_path() / "resources"; }

}  // namespace

TEST(GameSavedData, AFreshInstallSavesRowOneWithTheStartingItemsAndASecondRunAddsNothing) {
    auto dir = freshDir("saves-fresh");
    // Both runs share these arguments, so the second starts on the documents the first one left.
    const std::string args = "--headless --run-for 1000 --documents " + (dir / "docs").string();
    auto first = runGame("", args);
    ASSERT_EQ(first.status, 0) << first.output;
    // The whole row is one string, so a column added, renamed or moved in the table changes it and
    // must be changed here too.
    const std::vector<std::string> savedGame = {
        "id=1|equipped_vehicle=NULL|equipped_weapon=NULL|equipped_sideweapon=NULL|"
        "unlocked_vehicles={\"kVehiclePlayer\":true}|unlocked_weapons={\"kWeaponMachineGun\":true}|"
        "unlocked_sideweapons={\"kSideWeaponDrones\":true}|notviewed_vehicles={}|notviewed_weapons={}|"
        "notviewed_sideweapons={}"};
    const std::vector<std::string> current = {"id=1|saved_game_id=1"};
    EXPECT_EQ(rows(dir / "docs" / "saves.sqlite", "savedgames"), savedGame);
    EXPECT_EQ(rows(dir / "docs" / "saves.sqlite", "currentsavedgame"), current);
    // Parsing with exceptions off turns broken text into a discarded value, which contains no key,
    // so the assertion below ends the test before the subscripts are reached.
    auto settings = nlohmann::json::parse(nk::files::readWholeFile(dir / "docs" / "NKSettingsFile.json").text, nullptr, false);
    ASSERT_TRUE(settings.contains("kDefaultSaveLevelManager")) << settings.dump();
    EXPECT_EQ(settings["kDefaultSaveLevelManager"]["currentLevel"], 1);

    auto second = runGame("", args);
    ASSERT_EQ(second.status, 0) << second.output;
    // Comparing the whole table, not just row 1, also catches a second row added by the restart.
    EXPECT_EQ(rows(dir / "docs" / "saves.sqlite", "savedgames"), savedGame);
    EXPECT_EQ(rows(dir / "docs" / "saves.sqlite", "currentsavedgame"), current);
    fs::remove_all(dir);
}

TEST(GameSavedData, ABuildWithoutItsSeedStopsNamingItAndLeavesNoDatabase) {
    auto dir = freshDir("saves-noseed");
    // The build's resources, all but the seed database.
    fs::create_directories(dir / "res" / "assets");
    // `assets` is skipped here and made as a real folder above, because a link to the whole of it
    // would bring `Database` along. Everything else can be linked in one piece.
    for (const auto& entry : fs::directory_iterator(resourceDir())) {
        if (entry.path().filename() != "assets") fs::create_symlink(entry.path(), dir / "res" / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(resourceDir() / "assets")) {
        if (entry.path().filename() != "Database") {
            fs::create_symlink(entry.path(), dir / "res" / "assets" / entry.path().filename());
        }
    }
    auto run = runGame("", "--headless --run-for 500 --documents " + (dir / "docs").string() + " --resources " +
                               (dir / "res").string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("ERROR : SavedGamesDB : load - no saves.sqlite and no seed database "
                              "assets/Database/saves.sqlite"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(dir / "docs" / "saves.sqlite"));
    // This deletes the links themselves, not the build's resources they point to.
    fs::remove_all(dir);
}
