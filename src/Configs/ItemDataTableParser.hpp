#pragma once
// ItemDataTableParser (module "Configs.ItemDataTableParser"): loading it opens
// the saved-games database "saves.sqlite" of the documents directory, first
// copying the seed "assets/Database/saves.sqlite" of the resource directory
// there when it does not exist yet (an existing one is never replaced). A
// "saves.sqlite" that is not a database is kept aside as a damaged file and
// the seed copied again, with a warning.
// `parse(itemData)` builds the item catalogue, the global `GameItemsData`.
#include <memory>

#include "engine/core/Value.hpp"
#include "engine/db/Sqlite.hpp"

namespace ItemDataTableParser {

inline constexpr const char* kModulePath = "Configs.ItemDataTableParser";
inline constexpr const char* kDatabaseFile = "saves.sqlite";
inline constexpr const char* kSeedFolder = "assets/Database/";

// Stops with the database's message when it cannot be opened.
void load();
const std::shared_ptr<nk::sqlite::Database>& database();

// The catalogue: `allItems` (by name), `itemsByType` (type -> list of items)
// and the lookups `equippable`, `unlockable`, `viewable`, `upgradable` (by name).
nk::TablePtr parse(const nk::TablePtr& itemData);

nk::Value moduleValue();

}  // namespace ItemDataTableParser
