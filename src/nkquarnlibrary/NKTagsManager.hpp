#pragma once
// NKTagsManager (module "nkquarnlibrary.NKTagsManager"): the tunables. Each
// key has a default in the defaults files of NKTagsManagerConfig (merged in
// list order, built at the first read and kept); when the tag container has
// loaded, its values take precedence, checked kind by kind against the
// defaults. A key absent from the defaults, or there of another kind, stops
// the reading call with the default-lookup error. Loading the module loads
// NKGTM, which starts the container.
#include <string>

#include "engine/core/Value.hpp"

namespace NKTagsManager {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKTagsManager";

// A read-only view over the container's table (or the default table when the
// container has none) and the default table. Reading an entry applies the
// typing rule: the container's entry when the default entry is absent or
// false or of the same kind, else the default entry and an error hit. Its
// walk visits the default table's keys and its length is the default table's;
// an entry that is a table comes back as a view of the same kind whose walk
// and length are the container's. Writes are ignored.
nk::TablePtr getTable(const std::string& key);
std::string getString(const std::string& key);
double getNumber(const std::string& key);
// When the container has loaded, its answer as it stands (no default).
bool getBoolean(const std::string& key);

// "nil", "boolean", "number", "string" or "table" (functions and objects
// count as tables: the defaults hold neither).
std::string kindName(const nk::Value& value);

void load();
nk::Value moduleValue();

}  // namespace NKTagsManager
