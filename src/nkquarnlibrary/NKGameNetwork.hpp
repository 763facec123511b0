#pragma once
// NKGameNetwork (module "nkquarnlibrary.NKGameNetwork"): the game network
// (Game Center on iOS) through the platform's facility, the plugin
// "gameNetwork". It logs the player in when it loads, unlocks achievements,
// posts scores and opens the facility's two screens. Which achievements the
// player unlocked, and which unlocks the facility confirmed (`sent`), are
// kept in the settings store under "kGameNetworkAchievementsKey"; an unlock
// that was not confirmed is asked again after the next log-in. Only a
// successful answer confirms an unlock. Off iOS only the local record is
// kept; without the facility every operation does nothing.
//
// Configuration: the optional module "NKConfig.NKGameNetworkConfig"
// {achievements = {id = {gamecenterID}}, leaderboards = {id = {gamecenterID}}}.
#include <functional>
#include <string>

#include "engine/core/Value.hpp"

namespace NKGameNetwork {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKGameNetwork";
inline constexpr const char* kConfigModule = "NKConfig.NKGameNetworkConfig";
inline constexpr const char* kStoredKey = "kGameNetworkAchievementsKey";
inline constexpr const char* kFacility = "gameNetwork";
inline constexpr const char* kGameCenter = "gamecenter";

// The module's load: reads the configuration and the stored record, logs in.
void load();

void loadAchievements();
void unlockAchievement(const std::string& id, std::function<void()> extraCallback, bool showBanner);
bool isAchievUnlocked(const std::string& id);
nk::Value getAchievArray();
// Stops with the module's message for a missing or unconfigured board.
void postHighScore(const nk::Value& boardId, const nk::Value& score);
void showLeaderboard(const nk::Value& boardId = {});
void showAchievements();

// The stored unlock record (the settings store's value).
nk::TablePtr stored();

nk::Value moduleValue();

}  // namespace NKGameNetwork
