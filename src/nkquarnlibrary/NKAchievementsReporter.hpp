#pragma once
// NKAchievementsReporter (module "nkquarnlibrary.NKAchievementsReporter"):
// forwards each achievement completed (the runtime event "achievements") that
// names an `achievementID` to the game network's `unlockAchievement`, with
// the event's `showBanner`. The social network is left out: its client offers
// no operation that reports an achievement. Listens from its load until
// `shutdown`.
#include "engine/core/Value.hpp"

namespace NKAchievementsReporter {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKAchievementsReporter";

void init();
void shutdown();
nk::Value moduleValue();

}  // namespace NKAchievementsReporter
