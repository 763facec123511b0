#pragma once
// ScreenGameConstants (module "Screens.ContentGame.ScreenGameConstants"): the
// game run's broadcast names and tunables, built once when the module loads
// and shared by every later request: `kGameNotifications`,
// `kGameObjectNotifications`, every entry of the tunable groups "scroll",
// "survivor", "player", "enemy", "coin", "gem" and "powerup" as they stand at
// that moment, and `kPlayerStartX`.
#include "engine/core/Value.hpp"

namespace ScreenGameConstants {

inline constexpr const char* kModulePath = "Screens.ContentGame.ScreenGameConstants";
// The tunable groups whose entries the record takes; a group missing from the
// tunables' defaults stops the build of the record.
inline constexpr const char* kTunableGroups[] = {"scroll", "survivor", "player", "enemy", "coin", "gem", "powerup"};

nk::TablePtr build();

}  // namespace ScreenGameConstants
