// The level and spawn data read as the run reads them: each number outside
// the range beside its default keeps the default with one warning naming the
// level and wave (or the spawn configuration) and the field; the authored
// levels read without a warning.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Configs/FirstPlayLevelConfig.hpp"
#include "Configs/LevelData.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Configs/SpawnConfigs.hpp"
#include "Screens/ContentGame/WaveReader.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "src/StartupFixture.hpp"
#include "support/CaseNames.hpp"

namespace {

using nk::Table;
using nk::Value;

// Level 1 with one wave, one spawn configuration "Own" of the test's table.
nk::TablePtr sound() {
    // Every number here is in range, so a warning in a test comes from the one value the test
    // changed. Each call builds new tables, which lets a case change them in place without
    // touching the next.
    return Table::record(
        {{"index", 1},
         {"waves", Table::list({Table::record(
                       {{"duration", 7000},
                        {"scrollTime", 1400},
                        {"chanceOfItemEnemy", 0.5},
                        {"obstacleGapSize", Table::record({{"min", 200}, {"max", 300}})},
                        {"spawnConfigs", Table::list({"Own"})}})})}});
}
// Holds the configuration that the wave in sound() refers to by its name "Own".
nk::TablePtr spawnTable() {
    return Table::record(
        {{"Own", Table::record({{"enemySpawnDelay", Table::record({{"min", 1000}, {"max", 1500}})},
                                {"enemyDistribution", Table::record({{"Jetpack", 1}})}})}});
}

// One case: damage spoils a single value in the raw level or spawn data, and read picks the
// matching value out of the wave that WaveReader returns.
struct BadLevelNumber {
    const char* description;
    std::function<void(const nk::TablePtr& level, const nk::TablePtr& spawns)> damage;
    std::function<Value(const nk::TablePtr& wave)> read;
    double expected;
    const char* named;  // source and field as the warning names them
};

// Gives the raw wave from the level data, for damaging it before the read.
Value wave1(const nk::TablePtr& level) { return level->get("waves")[1]; }
Value own(const nk::TablePtr& spawns) { return spawns->get("Own"); }
Value field(const nk::TablePtr& wave, const char* key) { return wave->get(key); }
// Works on the wave returned by the reader, where the name "Own" has been replaced by the
// configuration's table; in the raw level this entry is still text.
Value spawn1(const nk::TablePtr& wave) { return wave->get("spawnConfigs")[1]; }

class WaveReaderRefuses : public ::testing::TestWithParam<BadLevelNumber> {
  protected:
    // Built anew for each case, so the console holds no warnings from the case before.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

TEST_P(WaveReaderRefuses, KeepingTheDefaultWithOneWarningNamingTheDataAndTheField) {
    const auto& c = GetParam();
    auto level = sound();
    auto spawns = spawnTable();
    c.damage(level, spawns);
    auto wave = WaveReader::read(level, 1, spawns);
    ASSERT_TRUE(wave);
    // A value that is no number becomes NAN, which equals nothing, so a missing field fails the
    // check.
    EXPECT_EQ(c.read(wave).asNumber(NAN), c.expected);
    // Reads the same data again to show that the warning is not repeated; both counts below would
    // otherwise be 2.
    WaveReader::read(level, 1, spawns);
    EXPECT_EQ(runtime.console().count(c.named), 1u) << c.named;
    // The first count finds the named field, this one counts the warnings for all fields, so
    // nothing else was refused.
    EXPECT_EQ(runtime.console().count("WARNING : CheckedNumber"), 1u);
}

// The expected values are the defaults, often different from those in sound(): a refused duration
// gives 10000 and not 7000, a scroll time 1500 and not 1400, a longest delay 2000 and not 1500.
// Damage and result thus cannot be confused with a value left as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveReaderRefuses,
    ::testing::Values(
        BadLevelNumber{"duration 1e308",
                       [](auto l, auto) { wave1(l).asTable()->set("duration", 1e308); },
                       [](auto w) { return field(w, "duration"); }, 10000,
                       "level 1, wave 1, field \"duration\""},
        BadLevelNumber{"negative duration",
                       [](auto l, auto) { wave1(l).asTable()->set("duration", -5); },
                       [](auto w) { return field(w, "duration"); }, 10000,
                       "level 1, wave 1, field \"duration\""},
        BadLevelNumber{"scroll time as the text NaN",
                       [](auto l, auto) { wave1(l).asTable()->set("scrollTime", "NaN"); },
                       [](auto w) { return field(w, "scrollTime"); }, 1500,
                       "level 1, wave 1, field \"scrollTime\""},
        BadLevelNumber{"a chance of 2",
                       [](auto l, auto) { wave1(l).asTable()->set("chanceOfItemEnemy", 2); },
                       [](auto w) { return field(w, "chanceOfItemEnemy"); }, 0.5,
                       "level 1, wave 1, field \"chanceOfItemEnemy\""},
        BadLevelNumber{
            "a gap of 1e308",
            [](auto l, auto) { wave1(l)["obstacleGapSize"].asTable()->set("min", 1e308); },
            [](auto w) { return field(w, "obstacleGapSize")["min"]; }, 200,
            "level 1, wave 1, field \"obstacleGapSize.min\""},
        BadLevelNumber{"a spawn delay of 0",
                       [](auto, auto s) { own(s)["enemySpawnDelay"].asTable()->set("min", 0); },
                       [](auto w) { return spawn1(w)["enemySpawnDelay"]["min"]; }, 1000,
                       "spawn configuration Own, field \"enemySpawnDelay.min\""},
        BadLevelNumber{
            "a fraction of a millisecond",
            [](auto, auto s) { own(s)["enemySpawnDelay"].asTable()->set("max", 1500.5); },
            [](auto w) { return spawn1(w)["enemySpawnDelay"]["max"]; }, 2000,
            "spawn configuration Own, field \"enemySpawnDelay.max\""},
        BadLevelNumber{
            "a weight 1e308",
            [](auto, auto s) { own(s)["enemyDistribution"].asTable()->set("Jetpack", 1e308); },
            [](auto w) { return spawn1(w)["enemyDistribution"]["Jetpack"]; }, 0,
            "spawn configuration Own, field \"enemyDistribution.Jetpack\""},
        BadLevelNumber{"five spawn configurations",
                       [](auto l, auto) {
                           // The same valid name five times: each entry is fine by itself, and
                           // only the number of entries is out of range.
                           wave1(l).asTable()->set(
                               "spawnConfigs", Table::list({"Own", "Own", "Own", "Own", "Own"}));
                       },
                       [](auto w) {
                           // The length stands in for the value here. The list is expected to keep
                           // 4 of its 5 entries, so this case checks a limit and not a default.
                           return Value(
                               static_cast<double>(w->get("spawnConfigs").asTable()->length()));
                       },
                       4, "level 1, wave 1, field \"spawnConfigs (its length)\""}),
    [](const auto& info) { return plumes::testing::caseName(info.param.description, info.index); });

TEST(WaveReader, ALevelsEnemyModifierOutOfRangeKeepsTheFactorOne) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto level = sound();
    level->set(
        "enemyModifiers",
        Table::record({{"kEnemyTank", Table::record({{"normalHp", 1e308}, {"damage", 3}})}}));
    // The refused factor becomes 1, while the damage factor beside it in the same table keeps its
    // 3.
    EXPECT_EQ(WaveReader::modifier(level, "kEnemyTank", LevelData::kHpFactor), 1);
    EXPECT_EQ(WaveReader::modifier(level, "kEnemyTank", LevelData::kDamageFactor), 3);
    EXPECT_EQ(WaveReader::modifier(level, "kEnemyJetpack", LevelData::kDamageFactor), 1)
        << "none: silently 1";
    EXPECT_EQ(runtime.console().count("level 1, enemyModifiers.kEnemyTank, field \"normalHp\""),
              1u);
    // Counts all console lines, not just warnings of one kind, so the enemy without modifiers must
    // have printed nothing.
    EXPECT_EQ(runtime.console().lines().size(), 1u);
}

class AuthoredLevels : public startuptest::StartupFixture {};

TEST_F(AuthoredLevels, ReadWithoutAWarningAndKeepTheirDistributionsByReference) {
    NKRequire::require("NKConfig");
    auto spawns = NKRequire::require(SpawnConfigs::kModulePath).asTable();
    auto levels = NKRequire::require(LevelsManagerConfig::kModulePath)["levels"].asTable();
    std::vector<nk::TablePtr> all{FirstPlayLevelConfig::build()};
    for (std::size_t i = 1; i <= levels->length(); ++i)
        all.push_back(levels->get(static_cast<double>(i)).asTable());
    int waves = 0;
    for (const auto& level : all) {
        // Stops at the first wave number for which the reader returns nothing.
        for (std::size_t w = 1; auto wave = WaveReader::read(level, w, spawns); ++w) {
            ++waves;
            // Takes the names from the raw level, since the wave that was read holds tables in
            // their place. The first name then finds the distribution in the spawn data to compare
            // with.
            Value names = level->get("waves")[static_cast<double>(w)]["spawnConfigs"];
            Value first = spawn1(wave);
            EXPECT_EQ(first["enemyDistribution"], spawns->get(names[1])["enemyDistribution"]);
        }
        // The factors themselves are not checked; the calls are made so that an authored modifier
        // out of range would add to the warnings counted below.
        for (const char* type : {"kEnemyFlyingFortress", "kEnemyTank"})
            WaveReader::modifier(level, type, LevelData::kHpFactor);
    }
    // Having no warnings means something only if many waves were read, so the count is checked
    // first.
    EXPECT_GT(waves, 50);
    EXPECT_EQ(runtime.console().count("WARNING : CheckedNumber"), 0u);
}

}  // namespace
