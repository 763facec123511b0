// Modules of the run's data: per-asset tables, spawn configurations, enemy
// distributions, the level list and the intro level, map positions, utilities.
#include "Configs/ConfigConstants.hpp"
#include "Configs/EnemyDistributions.hpp"
#include "Configs/FirstPlayLevelConfig.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Configs/SpawnConfigs.hpp"
#include "Screens/ContentMap/LevelPositions.hpp"
#include "Util/Util.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"

using moduleloaders::table;

void registerRunModules(nk::ModuleLoader& loader) {
    loader.registerModule(ConfigConstants::kModulePath, table(&ConfigConstants::build));
    loader.registerModule(EnemyDistributions::kModulePath, table(&EnemyDistributions::build));
    loader.registerModule(SpawnConfigs::kModulePath, table(&SpawnConfigs::build));
    loader.registerModule(LevelPositions::kModulePath, table(&LevelPositions::build));
    loader.registerModule(LevelsManagerConfig::kModulePath, table(&LevelsManagerConfig::build));
    loader.registerModule(FirstPlayLevelConfig::kModulePath, table(&FirstPlayLevelConfig::build));
    loader.registerModule(Util::kModulePath, [](const std::string&) { return Util::moduleValue(); });
}
