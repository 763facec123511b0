// The run's tunables read against their ranges: a tag container's value out
// of range (or of the wrong kind) keeps the default with one warning naming
// the container and the field; the defaults themselves lie in their ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Main.hpp"
#include "NKConfig/NKTagsManagerConfig.hpp"
#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "Screens/ContentGame/TunableRanges.hpp"
#include "engine/core/Json.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"
#include "src/StartupFixture.hpp"
#include "support/CaseNames.hpp"

namespace {

namespace fs = std::filesystem;

// One row of the table below: a container with a single bad value, where to read that value, and
// what must come back in its place.
struct BadTunable {
    const char* description;
    const char* container;        // the container's JSON text
    // List entries are numbered from 1 and written as doubles, so {"scroll", "scrollFactors", 2.0}
    // reads the second factor.
    std::vector<nk::Value> path;  // tag key, then the entries down to the number
    double expected;              // the default
    const char* field;            // as the warning names it
};

// Each case gets a fresh runtime whose documents folder already holds the damaged container when
// the app starts.
class TunableRangesRefuse : public startuptest::StartupFixture,
                            public ::testing::WithParamInterface<BadTunable> {
  protected:
    // The base SetUp has to come first, since the folder is asked from its runtime, and Main::run
    // last, so that the container is there when the app starts.
    void SetUp() override {
        StartupFixture::SetUp();
        fs::path folder = runtime.directory(nk::Directory::Documents) / "TagContainers";
        fs::create_directories(folder);
        // The stream is a temporary: it is closed at the end of this statement, so the whole text
        // is on disk before Main::run.
        std::ofstream(folder / (std::string(NKTagsManagerConfig::kGoogleId) + ".json"))
            << GetParam().container;
        Main::run();
    }
    // Fetches the tag's table through the run's ranges, then steps down one path entry at a time.
    // Each call asks NKTagsManager anew, which lets the test check that a second read does not
    // warn again.
    nk::Value read() {
        const auto& path = GetParam().path;
        nk::Value v = NKTagsManager::getTable(path[0].asString(), TunableRanges::run());
        for (std::size_t i = 1; i < path.size(); ++i) v = v[path[i]];
        return v;
    }
};

TEST_P(TunableRangesRefuse, KeepingTheDefaultWithOneWarningNamingTheContainerAndTheField) {
    // The NAN fallback equals nothing, so a missing or non-numeric entry fails here instead of
    // passing as some number.
    EXPECT_EQ(read().asNumber(NAN), GetParam().expected);
    EXPECT_EQ(read().asNumber(NAN), GetParam().expected) << "read again";
    std::string named = std::string("tag container ") + NKTagsManagerConfig::kGoogleId +
                        ", field \"" + GetParam().field + "\"";
    // Counted after two reads, so a warning on each read would give 2.
    EXPECT_EQ(runtime.console().count(named), 1u) << named;
    // Counts the warnings of all fields together: valid neighbours, such as kCoinColumnsMin in the
    // coin grid row, must not add one.
    EXPECT_EQ(runtime.console().count("WARNING : CheckedNumber"), 1u);
}

// The rows cover numbers beyond a range, a fraction where a whole number is needed (2.5 rows),
// text in place of a number, a zero delay and a list that is too long. For the five weapons the
// length is at fault, not an entry: weapon 2 must read the default damage of 5, although the
// container's 1 is accepted in the shot delay test's kind of field only if the list itself stands.
// The last argument builds each test's name from its description and index.
INSTANTIATE_TEST_SUITE_P(
    Table, TunableRangesRefuse,
    ::testing::Values(
        BadTunable{"start factor 1e308",
                   R"({"player": {"kPlayerStartXScreenWidthFactor": 1e308}})",
                   {"player", "kPlayerStartXScreenWidthFactor"},
                   0.2,
                   "player.kPlayerStartXScreenWidthFactor"},
        BadTunable{"coin grid 10000 columns",
                   R"({"coin": {"kCoinColumnsMax": 10000, "kCoinColumnsMin": 3}})",
                   {"coin", "kCoinColumnsMax"},
                   6,
                   "coin.kCoinColumnsMax"},
        BadTunable{"a fraction of a row",
                   R"({"coin": {"kCoinRowsMax": 2.5}})",
                   {"coin", "kCoinRowsMax"},
                   3,
                   "coin.kCoinRowsMax"},
        BadTunable{"negative columns",
                   R"({"coin": {"kCoinColumnsMin": -3}})",
                   {"coin", "kCoinColumnsMin"},
                   3,
                   "coin.kCoinColumnsMin"},
        BadTunable{"survivor score 1e308",
                   R"({"survivor": {"kSurvivorScore": 1e308}})",
                   {"survivor", "kSurvivorScore"},
                   500,
                   "survivor.kSurvivorScore"},
        BadTunable{"damping as the text NaN",
                   R"({"player": {"kPlayerUpDamping": "NaN"}})",
                   {"player", "kPlayerUpDamping"},
                   1.5,
                   "player.kPlayerUpDamping"},
        BadTunable{"a scroll factor 1e308",
                   R"({"scroll": {"scrollFactors": [1, 1e308, 4]}})",
                   {"scroll", "scrollFactors", 2.0},
                   2,
                   "scroll.scrollFactors.2"},
        BadTunable{"a negative power-up time",
                   R"({"powerup": {"kMagnetSpecialTime": -1}})",
                   {"powerup", "kMagnetSpecialTime"},
                   10000,
                   "powerup.kMagnetSpecialTime"},
        BadTunable{"1e6 coins on a kill",
                   R"({"kEnemyTank": {"coinsOnDeath": 1e6}})",
                   {"kEnemyTank", "coinsOnDeath"},
                   5,
                   "kEnemyTank.coinsOnDeath"},
        BadTunable{"an enemy score 1e308",
                   R"({"kEnemyTank": {"score": 1e308}})",
                   {"kEnemyTank", "score"},
                   250,
                   "kEnemyTank.score"},
        BadTunable{"an enemy score as text",
                   R"({"kEnemyTank": {"score": "lots"}})",
                   {"kEnemyTank", "score"},
                   250,
                   "kEnemyTank.score"},
        BadTunable{"a shot delay of 0",
                   R"({"kEnemyTank": {"weapons": [{"damage": 8, "shootDelay": 0}]}})",
                   {"kEnemyTank", "weapons", 1.0, "shootDelay"},
                   3000,
                   "kEnemyTank.weapons.1.shootDelay"},
        BadTunable{
            "five weapons on a tank",
            R"({"kEnemyTank": {"weapons": [{"damage": 1}, {"damage": 1}, {"damage": 1}, {"damage": 1}, {"damage": 1}]}})",
            {"kEnemyTank", "weapons", 2.0, "damage"},
            5,
            "kEnemyTank.weapons (its length)"}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

// Unlike the fixture above, this one neither writes a container nor starts the app: each test
// prepares the folder if it needs to and then calls Main::run itself.
class RunTunables : public startuptest::StartupFixture {};

// The record of ScreenGameConstants over a container with every known fault
// at once holds the defaults, so the start position is on the screen.
TEST_F(RunTunables, TheRunConstantsOverADamagedContainerHoldTheDefaults) {
    // The container has to be written before Main::run, as in the table's fixture.
    fs::path folder = runtime.directory(nk::Directory::Documents) / "TagContainers";
    fs::create_directories(folder);
    std::ofstream(folder / (std::string(NKTagsManagerConfig::kGoogleId) + ".json"))
        << R"({"player": {"kPlayerStartXScreenWidthFactor": 1e308}, "coin": {"kCoinColumnsMax": 10000, "kCoinRowsMax": 100},
              "survivor": {"kSurvivorScore": 1e308}})";
    Main::run();
    // Loaded only after the start, so the constants are built from the container written above.
    nk::Value constants = NKRequire::require(ScreenGameConstants::kModulePath);
    EXPECT_EQ(constants["kPlayerStartXScreenWidthFactor"].asNumber(), 0.2);
    // This position is derived from the factor. With 1e308 let through, multiplying by the screen
    // width would overflow to infinity, which the isfinite check catches; a missing value becomes
    // NAN and fails as well.
    EXPECT_TRUE(std::isfinite(constants["kPlayerStartX"].asNumber(NAN)));
    EXPECT_EQ(constants["kCoinColumnsMax"].asNumber(), 6);
    EXPECT_EQ(constants["kCoinRowsMax"].asNumber(), 3);
    EXPECT_EQ(constants["kSurvivorScore"].asNumber(), 500);
}

// Without a container the defaults are read through the same ranges: each lies
// in its range (no warning), and every number of the defaults has a range.
TEST_F(RunTunables, EveryDefaultTunableHasARangeAndLiesInIt) {
    Main::run();
    const auto& ranges = TunableRanges::run();
    // Counts the numbers visited, so that the test cannot pass by walking empty tables.
    int numbers = 0;
    // A std::function rather than auto, because the lambda calls itself. The name passed along is
    // that of the nearest string key above, which is what list entries are looked up by.
    std::function<void(const nk::Value&, const std::string&)> walk = [&](const nk::Value& t,
                                                                         const std::string& name) {
        t.asTable()->forEach([&](const nk::Value& key, const nk::Value& value) {
            // Ranges are keyed by the bare field name, not the full path. A number in a list uses
            // the list's name with brackets: the entries of scrollFactors look up
            // "scrollFactors[]".
            std::string entry = key.isString() ? key.asString() : name + "[]";
            if (value.isNumber()) {
                ++numbers;
                EXPECT_TRUE(ranges.count(entry)) << entry << " has no range";
            } else if (value.isTable()) {
                // A list needs a range for its length too, under its plain name. Tables with
                // length 0 are skipped here, but their contents are still walked.
                if (value.asTable()->length() > 0 && key.isString()) {
                    EXPECT_TRUE(ranges.count(entry))
                        << "the length of " << entry << " has no range";
                }
                // A table inside a list has a number as its key, so it keeps the list's name; the
                // string keys within it, such as damage in a weapon, then look up their own names.
                walk(value, key.isString() ? key.asString() : name);
            }
        });
    };
    // Reading through the ranges is also what would print a warning for a default outside its
    // range, so these loops must run before the console is searched.
    for (const char* group : ScreenGameConstants::kTunableGroups)
        walk(nk::Value(NKTagsManager::getTable(group, ranges)), group);
    // The enemy types are tag keys of their own, outside the tunable groups, and are therefore
    // listed by hand; a new type has to be added here to be checked.
    for (const char* type :
         {"kEnemyJetpack", "kEnemyChopperSmall", "kEnemyMinionChopper", "kEnemyTower", "kEnemyTank",
          "kEnemyChopperBig", "kEnemyMegaChopper", "kEnemyMegaTank", "kEnemyFlyingFortress"})
        walk(nk::Value(NKTagsManager::getTable(type, ranges)), type);
    // A lower bound only, so adding tunables does not break the test.
    EXPECT_GT(numbers, 50);
    // Looks at the whole console since the start, so a warning raised during Main::run fails the
    // test as well.
    for (const auto& line : runtime.console().lines())
        EXPECT_EQ(line.find("WARNING : CheckedNumber"), std::string::npos) << line;
}

}  // namespace
