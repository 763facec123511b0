#pragma once
// The library's database file: "data.db" in the documents directory, and the
// copy of a seed database over it. Loading the module opens no connection.
#include <string>

#include "engine/core/Value.hpp"

namespace NKDB {

inline constexpr const char* kFileName = "data.db";

// The full path of "data.db" in the documents directory.
std::string path();
// Copies `srcFile` of the resource folder `srcFolder` (such as
// "assets/Database/") over "data.db"; true when the copy is in place.
bool copyDefaultDB(const std::string& srcFolder, const std::string& srcFile);

// {fileName, path, copyDefaultDB}
nk::Value moduleValue();

}  // namespace NKDB
