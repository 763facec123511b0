#pragma once
// SavedGamesDB (module "Configs.SavedGamesDB"): the player's item state in
// "saves.sqlite" of the documents directory: the equipped item of each
// equippable type, the unlocked items and the unlocked items not yet viewed.
//
// Loading it copies the seed "assets/Database/saves.sqlite" of the resource
// directory when the live database is missing (an existing one is never
// replaced; without a seed start-up stops and no file is made), keeps a live
// file that is not a database aside and copies the seed again, declares the
// record classes `SavedGames` and `CurrentSavedGame` on it and makes sure row
// 1 of each table exists. A set column that does not decode is repaired to an
// empty set, after a copy of the file was kept aside and an error hit sent.
#include <functional>
#include <string>

#include "nkquarnlibrary/ExternalLibraries/RecordPersistence.hpp"

namespace SavedGamesDB {

inline constexpr const char* kModulePath = "Configs.SavedGamesDB";
inline constexpr const char* kDatabaseFile = "saves.sqlite";
inline constexpr const char* kSeedFolder = "assets/Database/";
// The set columns, each the JSON text of {item id = true}.
inline constexpr const char* kSetColumns[] = {"unlocked_vehicles",  "unlocked_weapons",  "unlocked_sideweapons",
                                              "notviewed_vehicles", "notviewed_weapons", "notviewed_sideweapons"};

void load();
// The text loading stopped with ("" when it did not); start-up stops with it.
const std::string& loadError();

// The `savedgames` row that row 1 of `currentsavedgame` names, as a fresh
// object on every call; change a column and save() the object to write it.
RecordPersistence::RecordPtr getCurrentSavedGame();

// Runs `work` as one transaction of the database: its writes reach the file
// together when it ends (a failure rolls them back and goes on). Start-up's
// many small writes so cost one commit instead of one each.
void inOneTransaction(const std::function<void()>& work);

const RecordPersistence::RecordClassPtr& savedGames();
const RecordPersistence::RecordClassPtr& currentSavedGame();

nk::Value moduleValue();

}  // namespace SavedGamesDB
