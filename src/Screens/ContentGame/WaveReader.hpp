#pragma once
// The run's reading of the level and spawn data: a wave's record as the waves
// manager plays it, every number through nk::checkedNumber against the ranges
// written beside the defaults (LevelData, SpawnConfigs). A value outside its
// range keeps the default with one warning naming the level and wave (or the
// spawn configuration) and the field; the level plays.
#include <cstddef>
#include <string>

#include "engine/core/CheckedNumber.hpp"
#include "engine/core/Value.hpp"

namespace WaveReader {

// Wave `index` (1-based) of the level: {index, duration (absent: until no enemy
// is alive), scrollTime, chanceOfItemEnemy, obstacleGapSize {min, max},
// spawnConfigs}, the spawn configurations being records of {enemySpawnDelay,
// obstacleSpawnDelay, coinSpawnDelay, enemyDistribution} looked up by name in
// `spawnConfigs`, at most LevelData::kMaxSpawnConfigs of them. A distribution
// whose weights all lie in range is the configuration's own table. Null past
// the last wave.
nk::TablePtr read(const nk::TablePtr& level, std::size_t index, const nk::TablePtr& spawnConfigs);

// The level's `enemyModifiers` factor of an enemy type (LevelData::kHpFactor
// or kDamageFactor); the default 1 where the level has none.
double modifier(const nk::TablePtr& level, const std::string& enemyType,
                const nk::NumberField& field);

// "level <index>", as the messages name a level.
std::string levelName(const nk::TablePtr& level);

}  // namespace WaveReader
