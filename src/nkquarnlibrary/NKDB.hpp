#pragma once
// The library's database file: "data.db" in the documents directory, and the
// copy of a seed database over it. Loading the module loads the record
// persistence and registers its two column types: `serializable` (records and
// lists stored as JSON text) and `bool` (booleans stored as "true"/"false").
// It opens no connection.
#include <string>

#include "engine/core/Value.hpp"

namespace NKDB {

inline constexpr const char* kFileName = "data.db";

inline constexpr const char* kModulePath = "nkquarnlibrary.NKDB";

// Loads the record persistence and registers the column types (once per runtime).
void load();

// The full path of "data.db" in the documents directory.
std::string path();
// Copies `srcFile` of the resource folder `srcFolder` (such as
// "assets/Database/") over "data.db"; true when the copy is in place.
bool copyDefaultDB(const std::string& srcFolder, const std::string& srcFile);

// {fileName, path, copyDefaultDB}
nk::Value moduleValue();

}  // namespace NKDB
