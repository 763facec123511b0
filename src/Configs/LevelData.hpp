#pragma once
// The form of the authored level data: a level's waves as typed rows, turned
// into the wave entries of a level record. Shared by the level list and the
// intro level.
#include <optional>
#include <vector>

#include "engine/core/CheckedNumber.hpp"
#include "engine/core/Value.hpp"

namespace LevelData {

// The ranges the run reads a level's numbers in, each beside its default: a
// value outside keeps the default with one warning naming the level and wave.
inline constexpr nk::NumberField kDuration{"duration", 10000, {500, 600000}};
inline constexpr nk::NumberField kScrollTime{"scrollTime", 1500, {200, 10000}};
inline constexpr nk::NumberField kChanceOfItemEnemy{"chanceOfItemEnemy", 0.5, {0, 1}};
inline constexpr nk::NumberField kGapMin{"obstacleGapSize.min", 200, {40, 1000}};
inline constexpr nk::NumberField kGapMax{"obstacleGapSize.max", 300, {40, 1000}};
// `enemyModifiers` of a level: factors of an enemy type's hit points and damage.
inline constexpr nk::NumberField kHpFactor{"normalHp", 1, {0.01, 10000}};
inline constexpr nk::NumberField kDamageFactor{"damage", 1, {0.01, 10000}};
// The spawn configurations one wave runs at once: each spawns at most one
// enemy, one obstacle column and one coin swarm a frame.
inline constexpr double kMaxSpawnConfigs = 4;

// 1500 x 0.95^k, by a floating-point power: the authored scroll times.
double scrollTime(int k);

struct Wave {
    std::optional<int> duration;  // none: the wave lasts until no enemy is alive
    std::vector<const char*> spawnConfigs;
    double chanceOfItemEnemy;
    int gapMin, gapMax;
    double scrollTime;
};

nk::TablePtr waves(const std::vector<Wave>& rows);
nk::TablePtr numbers(const std::vector<double>& values);

}  // namespace LevelData
