#pragma once
// NKMoreGames (module and global): the more-games page. Loading it loads its
// configuration (printing "WARNING : NKMoreGamesConfig not found" and using an
// empty one when it is missing), the back-key listeners, NKUI and the ads
// front, and defines the notification names below.
//
// `open` shows the ad network's more-games screen when the ads front has one;
// otherwise a full-screen page: the title "More Games", a web view of the
// maker's page and a close button. The page closes itself: close button, back
// key, a "quarn:close" link (after 1 ms), a store link (after 1 ms, the store's
// app opened), a load error (after 1000 ms; -1009 first says "Error"; -999 is
// ignored). It loads only https addresses of its own host; a Google Play link
// whose app id is not letters, digits, dots and underscores opens nothing and
// the page stays (NKMoreGamesLinks).
#include <string>

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace NKMoreGames {

inline constexpr const char* kMoreGamesClosedNotification = "kMoreGamesClosedNotification";
inline constexpr const char* kMoreGamesOpenedNotification = "kMoreGamesOpenedNotification";
inline constexpr double kLinkCloseDelay = 1;
inline constexpr double kErrorCloseDelay = 1000;

void load();
const nk::TablePtr& config();

// Opens the page at `url`, else at the configured `url`, else at "".
void open(const std::string& url = "");
// The open page's group (null while none is open).
const nk::GroupPtr& page();

nk::Value moduleValue();

}  // namespace NKMoreGames
