/*
 * Turns a fixed list of rows into one table of configuration records, each stored under its row's
 * name. The rows hold plain numbers and distribution names, so they need no loaded module; build()
 * requires the distributions and replaces each name with the entry found under it. Optional parts
 * are left out of a record rather than filled with a default, so an absent delay can be told from
 * a set one. The delay tables are new on each build, while the distribution entries are shared.
 */
#include "Configs/SpawnConfigs.hpp"

#include <optional>
#include <utility>

#include "Configs/EnemyDistributions.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace SpawnConfigs {

namespace {
using Delay = std::optional<std::pair<int, int>>;
// Makes setDelay leave the field out; a {0, 0} pair would be written as a real delay.
constexpr Delay kNone = std::nullopt;

// Rows are filled by position and the three delays share one type, so two of them swapped would
// still compile.
struct Row {
    const char* name;
    // Each pair is the minimum, then the maximum, and equal ends leave a single value, as {1500,
    // 1500} in Wall1500. The pairs in the rows lie within the 100 to 60000 of kDelayMin and
    // kDelayMax.
    Delay enemy, obstacle, coin;
    // The key to look up in the distributions table, so its spelling must match there; nullptr
    // means no distribution, as for Coins.
    const char* distribution;
};

// clang-format off
const Row kRows[] = {
    {"LevelIntro_waveA", {{800, 1800}}, kNone, kNone, "Jetpack-Chopper3"},
    {"Level1_waveA", {{2500, 3000}}, kNone, kNone, "Jetpack"},
    {"Level1_waveB", {{1000, 1500}}, kNone, {{1200, 1600}}, "Jetpack"},
    {"Level1_waveC", {{1000, 3000}}, kNone, {{1200, 1600}}, "Jetpack-Chopper1"},
    {"Level1_waveD", {{2000, 2500}}, {{1000, 2000}}, kNone, "Jetpack-Chopper1"},
    {"Level1_waveE", {{1000, 2000}}, kNone, {{1200, 1600}}, "Jetpack"},
    {"Level1_waveF", {{1500, 2500}}, {{4000, 7000}}, kNone, "Jetpack-Chopper1"},
    {"Level1_waveG", {{1000, 2500}}, kNone, {{900, 1000}}, "Jetpack-Chopper1"},
    {"Level2_waveA", {{2500, 3000}}, kNone, kNone, "Jetpack"},
    {"Level2_waveB", {{500, 1500}}, kNone, {{1100, 1600}}, "Jetpack-Chopper1"},
    {"Level2_waveC", {{1000, 3000}}, kNone, {{1100, 1600}}, "Chopper-Tower1"},
    {"Level2_waveD", {{2000, 3000}}, {{1000, 2000}}, kNone, "Jetpack-Chopper2"},
    {"Level2_waveE", {{1000, 2000}}, kNone, {{1100, 1600}}, "Chopper-Tower1"},
    {"Level2_waveF", {{1500, 2500}}, {{4000, 7000}}, kNone, "Jetpack-Chopper3"},
    {"Level2_waveG", {{1000, 2500}}, kNone, {{700, 800}}, "Chopper"},
    {"Level3_waveA", {{2500, 3000}}, kNone, kNone, "Jetpack-Chopper3"},
    {"Level3_waveB", {{2000, 2500}}, kNone, {{1400, 1600}}, "Chopper-Tower1"},
    {"Level3_waveC", {{2500, 3500}}, kNone, {{1200, 1600}}, "Chopper-Tank1"},
    {"Level3_waveD", {{2000, 3500}}, {{1000, 2000}}, kNone, "EnemyMix2"},
    {"Level3_waveE", {{1500, 2500}}, kNone, {{1200, 1600}}, "Jetpack-Chopper3"},
    {"Level3_waveF", {{1500, 3000}}, {{4000, 7000}}, kNone, "Chopper-Tower2"},
    {"Level3_waveG", {{1500, 2000}}, kNone, {{900, 1000}}, "Tank"},
    {"Level4_waveA", {{2500, 3000}}, kNone, kNone, "Tank"},
    {"Level4_waveB", {{1000, 1500}}, kNone, {{1500, 1600}}, "EnemyMix2"},
    {"Level4_waveC", {{2000, 3000}}, kNone, {{1500, 1600}}, "Tank-BigChopper1"},
    {"Level4_waveD", {{400, 800}}, {{8000, 9000}}, kNone, "Jetpack"},
    {"Level4_waveE", {{2500, 3000}}, kNone, {{1500, 1600}}, "AllEnemies"},
    {"Level4_waveF", {{2500, 3000}}, {{4000, 7000}}, kNone, "EnemyMix2"},
    {"Level4_waveG", {{1000, 2500}}, kNone, {{1500, 1600}}, "Tank"},
    {"Level5_waveA", {{2500, 3000}}, kNone, kNone, "EnemyMix2"},
    {"Level5_waveB", {{500, 1500}}, kNone, {{1500, 1600}}, "AllEnemies"},
    {"Level5_waveC", {{2000, 3000}}, kNone, {{1500, 1600}}, "Tank-BigChopper1"},
    {"Level5_waveD", {{2000, 2500}}, {{1000, 2000}}, kNone, "EnemyMix2"},
    {"Level5_waveE", {{500, 800}}, kNone, {{1500, 1600}}, "Chopper"},
    {"Level5_waveF", {{1500, 3000}}, kNone, {{1500, 1600}}, "AllEnemies"},
    {"Level5_waveG", {{1000, 2500}}, kNone, {{900, 1100}}, "Tank-BigChopper2"},
    {"Level6_waveA", {{500, 800}}, kNone, kNone, "Chopper-Tank1"},
    {"Level6_waveB", {{500, 1500}}, kNone, {{1000, 1600}}, "Tank-BigChopper2"},
    {"Level6_waveC", {{2000, 3000}}, {{2000, 3000}}, kNone, "BigChopper"},
    {"Level6_waveD", {{2000, 2500}}, kNone, {{800, 1500}}, "AllEnemies"},
    {"Level6_waveE", {{2000, 2500}}, kNone, {{800, 1600}}, "BigChopper"},
    {"Level6_waveF", {{2000, 2500}}, {{4000, 7000}}, kNone, "AllEnemies"},
    {"Level6_waveG", {{1500, 3000}}, kNone, {{700, 1600}}, "BigChopper"},
    {"Nothing", kNone, kNone, kNone, nullptr},
    {"Coins", kNone, kNone, {{700, 800}}, nullptr},
    {"Wall1500", kNone, {{1500, 1500}}, kNone, nullptr},
    {"Wall2000", kNone, {{2000, 2000}}, kNone, nullptr},
    {"Wall3000", kNone, {{3000, 3000}}, kNone, nullptr},
    {"ChopperImmediately", {{1000, 2000}}, kNone, kNone, "MinionChopper"},
    {"ChopperImmediately2", {{1000, 4000}}, kNone, kNone, "MinionChopper"},
    {"ChopperImmediately3", {{3000, 7000}}, kNone, kNone, "MinionChopper"},
    {"ChopperImmediately4", {{6000, 12000}}, kNone, kNone, "MinionChopper"},
    {"FlyingFortress", kNone, kNone, kNone, "FlyingFortress"},
    {"MegaChopper", kNone, kNone, kNone, "MegaChopper"},
    {"MegaTank", kNone, kNone, kNone, "MegaTank"},
};
// clang-format on

void setDelay(const nk::TablePtr& config, const char* field, const Delay& delay) {
    // Level1_waveB gets an enemySpawnDelay of min 1000 and max 1500 and a coinSpawnDelay of min
    // 1200 and max 1600, but no obstacleSpawnDelay.
    if (delay) config->set(field, nk::Table::record({{"min", delay->first}, {"max", delay->second}}));
}
}  // namespace

nk::TablePtr build() {
    nk::Value distributions = NKRequire::require(EnemyDistributions::kModulePath);
    auto table = nk::Table::make();
    for (const Row& row : kRows) {
        auto config = nk::Table::make();
        setDelay(config, "enemySpawnDelay", row.enemy);
        setDelay(config, "obstacleSpawnDelay", row.obstacle);
        setDelay(config, "coinSpawnDelay", row.coin);
        // The null check keeps nullptr from being used as a key. Rows with the same name here,
        // such as Level1_waveA and Level1_waveB with "Jetpack", refer to one entry, so changing it
        // through one configuration shows in the other.
        if (row.distribution) config->set("enemyDistribution", distributions[row.distribution]);
        // Row names must stay unique, since each is the key of its record. "Nothing" is stored
        // too, as an empty record, so looking it up differs from looking up an unknown name.
        table->set(row.name, config);
    }
    return table;
}

}  // namespace SpawnConfigs
