#pragma once
// The gallery's "Engagement" tab: the library's engagement modules against
// the platform's stand-ins. "Achievements" posts the event "star" to a
// manager of three achievements that one star completes together, shown by
// an achievement display at the top of the screen and reported to the game
// network ("achievement box: <title> at <ms> ms" as each box comes in);
// "Network" unlocks `myAchievement`, posts a score and opens the two
// screens; "Device" registers for pushes, vibrates, switches vibration and
// reports the parameters the app was opened with; "Sharing" posts a tweet
// and shows or removes the +1 button.
#include "engine/core/Value.hpp"

namespace EngagementTab {

nk::Value module();

}  // namespace EngagementTab
