#pragma once
// ScreenGameConstants (module "Screens.ContentGame.ScreenGameConstants"): the
// game run's broadcast names and tunables, built once when the module loads
// and shared by every later request: `kGameNotifications`,
// `kGameObjectNotifications`, every entry of the tunable groups "scroll",
// "survivor", "player", "enemy", "coin", "gem" and "powerup" as they stand at
// that moment, and `kPlayerStartX`.
#include <string>

#include "engine/core/Value.hpp"

namespace ScreenGameConstants {

inline constexpr const char* kModulePath = "Screens.ContentGame.ScreenGameConstants";
// The tunable groups whose entries the record takes; a group missing from the
// tunables' defaults stops the build of the record.
inline constexpr const char* kTunableGroups[] = {"scroll", "survivor", "player", "enemy", "coin", "gem", "powerup"};

nk::TablePtr build();
// The module's value: the record, built by `build`. A build that stops keeps
// its text for start-up, which stops with it (the registry only reports it).
nk::Value moduleValue();
// The text the module's build stopped with; empty when it did not stop.
const std::string& loadError();

}  // namespace ScreenGameConstants
