#pragma once
// The form of the authored level data: a level's waves as typed rows, turned
// into the wave entries of a level record. Shared by the level list and the
// intro level.
#include <optional>
#include <vector>

#include "engine/core/Value.hpp"

namespace LevelData {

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
