#pragma once
// NKMoreGames (module and global): the more-games page. Loading it loads its
// configuration (printing "WARNING : NKMoreGamesConfig not found" and using an
// empty one when it is missing), the back-key listeners, NKUI and the ads
// front, and defines the notification names below.
#include "engine/core/Value.hpp"

namespace NKMoreGames {

inline constexpr const char* kMoreGamesClosedNotification = "kMoreGamesClosedNotification";
inline constexpr const char* kMoreGamesOpenedNotification = "kMoreGamesOpenedNotification";

void load();
const nk::TablePtr& config();

nk::Value moduleValue();

}  // namespace NKMoreGames
