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
// The tunables' defaults, in the resource directory.
inline constexpr const char* kDefaultsFile = "DefaultTagsData/ScreenGameConstants.json";

nk::TablePtr build();

}  // namespace ScreenGameConstants
