#pragma once
// NKGameNetworkConfig (module "NKConfig.NKGameNetworkConfig"): the game's
// achievement `myAchievement` and its two leaderboards
// `kLeaderboardClassicHighScores` and `kLeaderboardTimeAttackHighScores`,
// each with the Game Center identifier of the build setting "gameCenterIds"
// under its id (none when the setting lacks it).
#include "engine/core/Value.hpp"

namespace NKGameNetworkConfig {

nk::Value build();

}  // namespace NKGameNetworkConfig
