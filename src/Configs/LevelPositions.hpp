#pragma once
// LevelPositions (module "Screens.ContentMap.LevelPositions"): the list of
// points {x, y}, in level order, at which the map places the level buttons.
// Kept with the level list, which gives each level its point.
#include "engine/core/Value.hpp"

namespace LevelPositions {

inline constexpr const char* kModulePath = "Screens.ContentMap.LevelPositions";

nk::TablePtr build();

}  // namespace LevelPositions
