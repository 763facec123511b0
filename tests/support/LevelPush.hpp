#pragma once
// A level's run pushed on the global stack as the home screen pushes it, for the
// tests and benchmarks that start from a real start-up.
#include <memory>

#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace levelpush {

// The level record of `index`, as the map hands it over.
inline nk::TablePtr levelRecord(int index) {
    auto config = NKRequire::require(LevelsManagerConfig::kModulePath).asTable();
    return NKGameLevelsManager::Manager::create(config)->getLevelForIndex(index);
}

// The game content started for `level`; null when the content is not a game.
inline std::shared_ptr<ContentGame::Game> pushRun(const nk::TablePtr& level) {
    return std::dynamic_pointer_cast<ContentGame::Game>(Main::globalStack()->pushContentAndStart(
        nk::Value(Constants::gameContentScriptFile), {nk::Value(nk::Table::record({{"level", level}}))}));
}

}  // namespace levelpush
