#pragma once
// PickupConfigs (module "Screens.ContentGame.PickupConfigs"): the seven drops
// of destroyed enemies, in this order: flamethrower, laser, missile and
// singularity (the HUD turns their labels into special weapons), repair,
// magnet and the score multiplier. Each is a pick-up configuration whose
// collect action plays its sound, shows its effects, does its part and
// removes the pick-up.
#include "engine/core/Value.hpp"

namespace ContentGame::PickupConfigs {

inline constexpr const char* kModulePath = "Screens.ContentGame.PickupConfigs";
inline constexpr std::size_t kDropCount = 7;

nk::TablePtr build();
// The module's list, loaded once through the registry.
nk::TablePtr list();
// Entry `position` (from 1) of the list.
nk::TablePtr drop(std::size_t position);

}  // namespace ContentGame::PickupConfigs
