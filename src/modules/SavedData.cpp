// Modules of the saved data: the record persistence, the saved-games
// database, the player level, and the item catalogue with its parts and texts.
#include "Configs/ConfigTexts.hpp"
#include "Configs/ItemData.hpp"
#include "Configs/ItemDataTableParser.hpp"
#include "Configs/ItemEquippableParser.hpp"
#include "Configs/ItemUnlockableParser.hpp"
#include "Configs/ItemUpgradableParser.hpp"
#include "Configs/ItemViewableParser.hpp"
#include "Configs/PlayerLevelManagerConfig.hpp"
#include "Configs/SavedGamesDB.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"
#include "nkquarnlibrary/NKPlayerLevelManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

using moduleloaders::loadThen;
using moduleloaders::value;

namespace {

// A module whose loading first loads the modules it stands on.
nk::ModuleLoader::Loader after(std::initializer_list<const char*> needs, nk::Value (*make)()) {
    // The paths are copied into owned strings because an initializer_list merely refers to its
    // array, which can be gone by the time the loader runs, as with the braced list passed for
    // ItemDataTableParser.
    std::vector<std::string> paths(needs.begin(), needs.end());
    // Both captures are by value, so the loader does not depend on the locals of this call.
    return [paths, make](const std::string&) {
        // The needed modules are required in the order listed and before make. If one of them
        // throws, make is not reached; with an empty list the loader just calls make.
        for (const auto& p : paths) NKRequire::require(p);
        return make();
    };
}

// This wrapper and the next turn the result of build into an nk::Value, so that value gets a
// function that takes nothing and returns one.
nk::Value configTexts() { return nk::Value(ConfigTexts::build()); }
nk::Value playerLevelConfig() { return nk::Value(PlayerLevelManagerConfig::build()); }

}  // namespace

void registerSavedDataModules(nk::ModuleLoader& loader) {
    // Rows with loadThen name two functions, load and moduleValue, where value gets a single one.
    loader.registerModule(RecordPersistence::kModulePath,
                          loadThen(&RecordPersistence::load, &RecordPersistence::moduleValue));
    loader.registerModule(SavedGamesDB::kModulePath, loadThen(&SavedGamesDB::load, &SavedGamesDB::moduleValue));
    loader.registerModule(NKPlayerLevelManager::kModulePath, value(&NKPlayerLevelManager::moduleValue));
    loader.registerModule(PlayerLevelManagerConfig::kModulePath, value(&playerLevelConfig));
    loader.registerModule(ConfigTexts::kModulePath, value(&configTexts));
    loader.registerModule(ItemData::kModulePath, loadThen(&ItemData::load, &ItemData::moduleValue));

    // The four parsers below share this one need. The list lives until the function ends, and by
    // then after has copied its strings.
    const std::initializer_list<const char*> savedGames = {SavedGamesDB::kModulePath};
    loader.registerModule(ItemEquippableParser::kModulePath, after(savedGames, &ItemEquippableParser::moduleValue));
    loader.registerModule(ItemUnlockableParser::kModulePath, after(savedGames, &ItemUnlockableParser::moduleValue));
    loader.registerModule(ItemViewableParser::kModulePath, after(savedGames, &ItemViewableParser::moduleValue));
    loader.registerModule(ItemUpgradableParser::kModulePath, after(savedGames, &ItemUpgradableParser::moduleValue));
    // SavedGamesDB is not named here because the four parsers each require it in their own
    // loaders. On a first load the chain runs from this module to ItemEquippableParser, which
    // requires SavedGamesDB before making its value, then to the unlockable, viewable and
    // upgradable parsers, and last to this module's own moduleValue.
    loader.registerModule(ItemDataTableParser::kModulePath,
                          after({ItemEquippableParser::kModulePath, ItemUnlockableParser::kModulePath,
                                 ItemViewableParser::kModulePath, ItemUpgradableParser::kModulePath},
                                &ItemDataTableParser::moduleValue));
}
