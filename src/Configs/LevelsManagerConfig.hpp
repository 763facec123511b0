#pragma once
// LevelsManagerConfig (module "Configs.LevelsManagerConfig"): the level list,
// {key = "levelsKey", levels}, the configuration of the levels manager. At
// load each level i gets its map `position`, `locked` (all but the first),
// its progress record `savedInfos` and its high-score configuration
// `highScoresManagerConfig` (settings key "Level<i>").
#include "engine/core/Value.hpp"

namespace LevelsManagerConfig {

inline constexpr const char* kModulePath = "Configs.LevelsManagerConfig";
inline constexpr const char* kLevelsKey = "levelsKey";

nk::TablePtr build();

}  // namespace LevelsManagerConfig
