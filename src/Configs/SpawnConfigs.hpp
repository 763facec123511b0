#pragma once
// SpawnConfigs (module "Configs.SpawnConfigs"): named spawn configurations.
// Each field is optional: `enemySpawnDelay`, `obstacleSpawnDelay`,
// `coinSpawnDelay` ({min, max} whole milliseconds) and `enemyDistribution`,
// an entry of Configs.EnemyDistributions held by reference. A distribution
// without an enemy delay is a boss configuration.
#include "engine/core/CheckedNumber.hpp"
#include "engine/core/Value.hpp"

namespace SpawnConfigs {

inline constexpr const char* kModulePath = "Configs.SpawnConfigs";

// The ranges the run reads a configuration in, beside each default: a delay
// of at least 100 ms fires at most once a frame.
inline constexpr nk::NumberField kDelayMin{"min", 1000, {100, 60000, true}};
inline constexpr nk::NumberField kDelayMax{"max", 2000, {100, 60000, true}};
inline constexpr nk::NumberField kEnemyWeight{"weight", 0, {0, 1000}};

nk::TablePtr build();

}  // namespace SpawnConfigs
