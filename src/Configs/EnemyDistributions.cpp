/*
 * Builds the table of named enemy mixes, each a map from type suffix to weight. Apart from the
 * minion mix, the maps go through one helper that fills in the full set of regular suffixes, so an
 * entry names just the enemies that take part. Nothing here checks the totals, so whoever edits a
 * mix has to keep its weights adding up to 1.
 */
#include "Configs/EnemyDistributions.hpp"

#include <initializer_list>
#include <utility>

namespace EnemyDistributions {

namespace {
using Weights = std::initializer_list<std::pair<const char*, double>>;

// Writes zeros for all the regular suffixes first and the given weights over them; the other order
// would wipe the weights out. For Jetpack-Chopper1 that leaves Jetpack 0.75, ChopperSmall 0.25 and
// six zeros. A suffix outside the regular list would be added as an extra key, not refused.
nk::TablePtr regular(Weights weights) {
    auto map = nk::Table::make();
    for (const char* suffix : kRegularSuffixes) map->set(suffix, 0);
    for (const auto& [suffix, weight] : weights) map->set(suffix, weight);
    return map;
}
}  // namespace

// The names ending in 1 to 3 move from one enemy to the next in steps of 0.25: Chopper-Tank1 is
// 0.75 to 0.25, Chopper-Tank2 is even and Chopper-Tank3 is 0.25 to 0.75. EnemyMix1 gives Tower
// 0.34 because three times 0.33 would make only 0.99. MinionChopper skips the helper, so its map
// has a single key.
nk::TablePtr build() {
    return nk::Table::record({
        {"Jetpack", regular({{"Jetpack", 1}})},
        {"Jetpack-Chopper1", regular({{"Jetpack", 0.75}, {"ChopperSmall", 0.25}})},
        {"Jetpack-Chopper2", regular({{"Jetpack", 0.5}, {"ChopperSmall", 0.5}})},
        {"Jetpack-Chopper3", regular({{"Jetpack", 0.25}, {"ChopperSmall", 0.75}})},
        {"Chopper", regular({{"ChopperSmall", 1}})},
        {"Chopper-Tower1", regular({{"ChopperSmall", 0.75}, {"Tower", 0.25}})},
        {"Chopper-Tower2", regular({{"ChopperSmall", 0.5}, {"Tower", 0.5}})},
        {"Chopper-Tower3", regular({{"ChopperSmall", 0.25}, {"Tower", 0.75}})},
        {"Tower", regular({{"Tower", 1}})},
        {"Chopper-Tank1", regular({{"ChopperSmall", 0.75}, {"Tank", 0.25}})},
        {"Chopper-Tank2", regular({{"ChopperSmall", 0.5}, {"Tank", 0.5}})},
        {"Chopper-Tank3", regular({{"ChopperSmall", 0.25}, {"Tank", 0.75}})},
        {"Tank", regular({{"Tank", 1}})},
        {"Tank-BigChopper1", regular({{"Tank", 0.75}, {"ChopperBig", 0.25}})},
        {"Tank-BigChopper2", regular({{"Tank", 0.5}, {"ChopperBig", 0.5}})},
        {"Tank-BigChopper3", regular({{"Tank", 0.25}, {"ChopperBig", 0.75}})},
        {"BigChopper", regular({{"ChopperBig", 1}})},
        {"EnemyMix1", regular({{"Jetpack", 0.33}, {"ChopperSmall", 0.33}, {"Tower", 0.34}})},
        {"EnemyMix2", regular({{"Jetpack", 0.25}, {"ChopperSmall", 0.25}, {"Tower", 0.25}, {"Tank", 0.25}})},
        {"AllEnemies",
         regular({{"Jetpack", 0.2}, {"ChopperSmall", 0.2}, {"Tower", 0.2}, {"Tank", 0.2}, {"ChopperBig", 0.2}})},
        {"MegaTank", regular({{"MegaTank", 1}})},
        {"MegaChopper", regular({{"MegaChopper", 1}})},
        {"FlyingFortress", regular({{"FlyingFortress", 1}})},
        {"MinionChopper", nk::Table::record({{kMinionSuffix, 1}})},
    });
}

}  // namespace EnemyDistributions
