// Modules of the tunables, the high scores and the level progress.
#include "NKConfig/NKTagsManagerConfig.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKGTM.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKGameNetwork.hpp"
#include "nkquarnlibrary/NKHighScoresManager.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

using moduleloaders::loadThen;
using moduleloaders::value;

// The three loadThen rows finish their class's load step before moduleValue is read; the rest have
// just a value to make.
void registerProgressModules(nk::ModuleLoader& loader) {
    loader.registerModule(NKTagsManagerConfig::kModulePath, value(&NKTagsManagerConfig::moduleValue));
    // This is the library's wrapper, registered under kModulePath. The tag manager plugin has a
    // separate path, kPluginModule, and is registered with the native plugins only if the service
    // scenario includes it, so this module can be registered while the plugin is absent.
    loader.registerModule(NKGTM::kModulePath, loadThen(&NKGTM::load, &NKGTM::moduleValue));
    loader.registerModule(NKTagsManager::kModulePath, loadThen(&NKTagsManager::load, &NKTagsManager::moduleValue));
    loader.registerModule(NKGameNetwork::kModulePath, loadThen(&NKGameNetwork::load, &NKGameNetwork::moduleValue));
    loader.registerModule(NKHighScoresManager::kModulePath, value(&NKHighScoresManager::moduleValue));
    loader.registerModule(NKGameLevelsManager::kModulePath, value(&NKGameLevelsManager::moduleValue));
}
