#pragma once
// PlayerLevelManagerConfig (module "Configs.PlayerLevelManagerConfig"): the
// game's player-level configuration: settings key "kDefaultSaveLevelManager",
// levels from 1, and a tabled progression whose entry for level n beyond 21
// is (n - 21) x 5000 + 50000.
#include "engine/core/Value.hpp"

namespace PlayerLevelManagerConfig {

inline constexpr const char* kModulePath = "Configs.PlayerLevelManagerConfig";
inline constexpr const char* kKey = "kDefaultSaveLevelManager";

// A new configuration record.
nk::TablePtr build();
// The module's record (through the registry, so every user shares it).
nk::TablePtr config();

}  // namespace PlayerLevelManagerConfig
