// Modules of the run's data: per-asset tables, spawn configurations, enemy
// distributions, the level list and the intro level, map positions, utilities;
// the battlefield's objects; the input, the player's controllers and drones;
// pick-ups, coins and gems; enemy controllers and the waves manager.
#include "Configs/ConfigConstants.hpp"
#include "Configs/EnemyDistributions.hpp"
#include "Configs/FirstPlayLevelConfig.hpp"
#include "Configs/LevelPositions.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Configs/SpawnConfigs.hpp"
#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/EnemyController.hpp"
#include "Screens/ContentGame/InputManager.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/PickupConfigs.hpp"
#include "Screens/ContentGame/PlayerIdleController.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/ScrollingBackground.hpp"
#include "Screens/ContentGame/SideVehicle.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "Util/Util.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"

using moduleloaders::table;
using moduleloaders::value;

// Each row pairs a module path with a callable that yields the module's value, and hands the pair
// to the loader passed in by reference; the function keeps nothing itself. The functions are named
// by address or called inside a lambda body, so no build or moduleValue call is written out to run
// at this point. The paths are constants of the classes themselves, so a path changed there
// changes here too.
void registerRunModules(nk::ModuleLoader& loader) {
    // The data modules give table the address of their build function, where the object modules
    // below offer moduleValue. A new data module has to provide a build in the form that table
    // accepts.
    loader.registerModule(ConfigConstants::kModulePath, table(&ConfigConstants::build));
    loader.registerModule(EnemyDistributions::kModulePath, table(&EnemyDistributions::build));
    loader.registerModule(SpawnConfigs::kModulePath, table(&SpawnConfigs::build));
    loader.registerModule(LevelPositions::kModulePath, table(&LevelPositions::build));
    loader.registerModule(LevelsManagerConfig::kModulePath, table(&LevelsManagerConfig::build));
    loader.registerModule(FirstPlayLevelConfig::kModulePath, table(&FirstPlayLevelConfig::build));
    // The lambda drops the string it is given, since the value does not depend on it. It captures
    // nothing, so it stays usable after this function has returned.
    loader.registerModule(ContentGame::ScrollingBackground::kModulePath,
                          [](const std::string&) { return ContentGame::ScrollingBackground::moduleValue(); });
    loader.registerModule(ContentGame::Despawner::kModulePath,
                          [](const std::string&) { return ContentGame::Despawner::moduleValue(); });
    loader.registerModule(ContentGame::Obstacle::kModulePath,
                          [](const std::string&) { return ContentGame::Obstacle::moduleValue(); });
    // Wall has no include of its own in the list above: its declaration arrives with another
    // header, so removing an include that seems to serve one class can break this row.
    loader.registerModule(ContentGame::Wall::kModulePath,
                          [](const std::string&) { return ContentGame::Wall::moduleValue(); });
    loader.registerModule(ContentGame::Vehicle::kModulePath,
                          [](const std::string&) { return ContentGame::Vehicle::moduleValue(); });
    // Passing the function's address to value spares the row a lambda written only to drop the
    // unused string.
    loader.registerModule(ContentGame::Pickup::kModulePath, value(&ContentGame::Pickup::moduleValue));
    // The pickup settings are built data, so this row goes through table and build although its
    // neighbours go through value.
    loader.registerModule(ContentGame::PickupConfigs::kModulePath, table(&ContentGame::PickupConfigs::build));
    loader.registerModule(ContentGame::Coin::kModulePath, value(&ContentGame::Coin::moduleValue));
    // Like Wall, Gem is declared in a header that does not carry its name.
    loader.registerModule(ContentGame::Gem::kModulePath, value(&ContentGame::Gem::moduleValue));
    loader.registerModule(ContentGame::EnemyController::kModulePath, value(&ContentGame::EnemyController::moduleValue));
    loader.registerModule(ContentGame::WavesManager::kModulePath, value(&ContentGame::WavesManager::moduleValue));
    loader.registerModule(ContentGame::InputManager::kModulePath,
                          [](const std::string&) { return ContentGame::InputManager::moduleValue(); });
    loader.registerModule(ContentGame::PlayerIdleController::kModulePath,
                          [](const std::string&) { return ContentGame::PlayerIdleController::moduleValue(); });
    loader.registerModule(ContentGame::PlayerNormalController::kModulePath,
                          [](const std::string&) { return ContentGame::PlayerNormalController::moduleValue(); });
    loader.registerModule(ContentGame::SideVehicle::kModulePath,
                          [](const std::string&) { return ContentGame::SideVehicle::moduleValue(); });
    loader.registerModule(ContentGame::Weapon::kModulePath,
                          [](const std::string&) { return ContentGame::Weapon::moduleValue(); });
    loader.registerModule(ContentGame::Bullet::kModulePath,
                          [](const std::string&) { return ContentGame::Bullet::moduleValue(); });
    // Util is declared outside the ContentGame namespace, hence the missing qualifier.
    loader.registerModule(Util::kModulePath, [](const std::string&) { return Util::moduleValue(); });
}
