#pragma once
// The level map pushed as the debriefing of a won level 1 pushes it: level 1
// complete with its boss medal, level 2 locked, so that level 2 unlocks one
// second after the start. For the tests and benchmarks of the map's frames.
#include <memory>

#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentMap/ContentMap.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace maparrival {

// Seeds the levels and pushes the map; null when the content is not the map.
inline std::shared_ptr<ContentMap::Map> pushMapWithLevelTwoToUnlock() {
    auto levels =
        NKGameLevelsManager::Manager::create(NKRequire::require(LevelsManagerConfig::kModulePath).asTable());
    auto saved = levels->getLevelForIndex(1)->get("savedInfos").asTable();
    saved->set("complete", true);
    saved->get("medals").asTable()->set("bosses", true);
    levels->setLevelLockedByIndex(2, true);
    return std::dynamic_pointer_cast<ContentMap::Map>(Main::globalStack()->pushContentAndStart(
        nk::Value(Constants::mapContentScriptFile), {nk::Value(nk::Table::record({{"lastLevelIndex", 1}}))}));
}

}  // namespace maparrival
