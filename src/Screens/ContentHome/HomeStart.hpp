#pragma once
// Where the home screen's start leads: the run's preparation and the road
// from the home into the game, kept apart from the home's own picture so the
// two can change independently.
#include "nkquarnlibrary/NKContentStack.hpp"

namespace ContentHome {

// The level record the next start runs, after preparing the economy for it
// (the first play's loan, or its skip).
nk::TablePtr prepareNextRun();

// The first play's run, pushed on `stack` under black once the tutorial has
// gone: the menu music stops, the run is prepared (prepareNextRun) and the
// game content pushed with its level; the intro names its analytics screen.
void startFirstPlay(NKContentStack::ContentStack& stack);

// Leaves `home` (a started content of `stack`) for the next screen of the
// player's road: on the first play the tutorial, whose end starts the intro
// level (startFirstPlay), with both currencies unlimited and the helicopter,
// main gun and drones lent at levels 8, 8 and 7 (or level 1 at once, with no
// currency, when the tunable "SkipIntroLevel" holds); later, the level map.
void leaveForPlay(const NKContentStack::ContentStackPtr& stack, const nk::DisplayObjectPtr& home);

}  // namespace ContentHome
