#pragma once
// The gallery's "OldServices" tab: the first analytics wrapper, the first
// micro-post module and the old social-network clients, each loaded by
// versioned name when its demo opens. Demos: "analytics" (buttons sending v1
// hits; "sent Shop-Buy-Coins-3"), "micropost" ("log in" through the web popup
// stand-in, "post" after the confirmation alert, "log out"; "logged in as
// demo", "login cancelled", "posted", "post refused"), "social-v1" (the first
// social-network client over the stand-in: "log in", "log out", "friends",
// "post"; "v1 logged in", "v1 login cancelled", "v1 friends 7", "v1 posted")
// and "social-v2" (the second client: "log in", "friends", "post", "scores"
// (2000 ms to answer), "pictures" of the first three friends shown from their
// files, "log out"; "v2 friends 7", "v2 posted", "v2 timed out", "v2 pictures
// 3"). Without the build's micro-post settings the micro-post demo uses a
// placeholder configuration of its own (no real service or secret).
#include "engine/core/Value.hpp"

namespace OldServicesTab {

nk::Value module();

}  // namespace OldServicesTab
