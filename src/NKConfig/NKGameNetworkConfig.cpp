/*
 * Looks up each known achievement and leaderboard name in one build-setting map and wraps the
 * result in a small record, with one lambda serving both groups.
 */
#include "NKConfig/NKGameNetworkConfig.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace NKGameNetworkConfig {

nk::Value build() {
    nk::Value ids = nk::get(NKRequire::require("nkquarnlibrary.NKBuildSettingsInfo"), "gameCenterIds");
    auto table = [&ids](std::initializer_list<const char*> names) {
        auto out = nk::Table::make();
        for (const char* name : names) {
            nk::Value id = ids[name];
            // A name keeps its entry even when its setting is not a string; only the identifier is
            // then nil.
            out->set(name, nk::Table::record({{"gamecenterID", id.isString() ? id : nk::Value()}}));
        }
        return out;
    };
    return nk::Table::record(
        {{"achievements", table({"myAchievement"})},
         {"leaderboards", table({"kLeaderboardClassicHighScores", "kLeaderboardTimeAttackHighScores"})}});
}

}  // namespace NKGameNetworkConfig
