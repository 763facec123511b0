#pragma once
// EnemyDistributions (module "Configs.EnemyDistributions"): named weight maps
// from an enemy type suffix ("kEnemy" + suffix is the type key) to a weight;
// the weights of each map add up to 1. Every map but `MinionChopper` lists
// the eight regular suffixes, the absent ones with weight 0.
#include <array>

#include "engine/core/Value.hpp"

namespace EnemyDistributions {

inline constexpr const char* kModulePath = "Configs.EnemyDistributions";
inline constexpr std::array<const char*, 8> kRegularSuffixes{
    "Jetpack", "ChopperSmall", "Tower", "Tank", "ChopperBig", "MegaChopper", "MegaTank", "FlyingFortress"};
inline constexpr const char* kMinionSuffix = "MinionChopper";

nk::TablePtr build();

}  // namespace EnemyDistributions
