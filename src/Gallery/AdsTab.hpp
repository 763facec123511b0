#pragma once
// The gallery's "Ads" tab: request buttons per kind through the ads front.
// "Interstitials" asks for "HomeScreen", "GameOverScreen" and a tag no
// document lists, and withdraws pending ads; "Banner" shows one anchored at
// the bottom centre and hides it; "Rewarded" asks for a video with and
// without a close button and for the more-games screen. Events: "<tag>:
// true|false", "banner shown", "banner hidden", "offer: true|false",
// "reward: true|false", "more games: true|false".
#include "engine/core/Value.hpp"

namespace AdsTab {

nk::Value module();

}  // namespace AdsTab
