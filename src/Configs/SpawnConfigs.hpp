#pragma once
// SpawnConfigs (module "Configs.SpawnConfigs"): named spawn configurations.
// Each field is optional: `enemySpawnDelay`, `obstacleSpawnDelay`,
// `coinSpawnDelay` ({min, max} whole milliseconds) and `enemyDistribution`,
// an entry of Configs.EnemyDistributions held by reference. A distribution
// without an enemy delay is a boss configuration.
#include "engine/core/Value.hpp"

namespace SpawnConfigs {

inline constexpr const char* kModulePath = "Configs.SpawnConfigs";

nk::TablePtr build();

}  // namespace SpawnConfigs
