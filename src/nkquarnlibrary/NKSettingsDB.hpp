#pragma once
// The older settings store in the SQLite table "settings" (name TEXT primary
// key, value TEXT) of the connection held in the global `db`; the defaults
// come from the global list `configNKSettings` of records {key, defaultValue}.
// Values are stored and returned as text. Nothing in the game loads it.
#include <string>

#include "engine/core/Value.hpp"

namespace NKSettingsDB {

// Creates the table when absent and inserts each configured default whose
// name has no row yet.
void init();
// Sets the value of an existing row; a key without a row is never added.
void save(const std::string& key, const nk::Value& value);
// The row's value as text, or nothing.
nk::Value load(const std::string& key);

// The connection in `db`; when the global holds none, "data.db" of NKDB is
// opened and kept there.
nk::Value connection();
// {init, save, load}; loading also closes the database on application exit.
nk::Value moduleValue();

}  // namespace NKSettingsDB
