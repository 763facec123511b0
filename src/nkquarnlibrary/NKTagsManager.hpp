#pragma once
// NKTagsManager (module "nkquarnlibrary.NKTagsManager"): the tunables. Each
// key has a default in the defaults files of NKTagsManagerConfig (merged in
// list order, built at the first read and kept); when the tag container has
// loaded, its values take precedence, checked kind by kind against the
// defaults. A key absent from the defaults, or there of another kind, stops
// the reading call with the default-lookup error. Loading the module loads
// NKGTM, which starts the container.
#include <functional>
#include <map>
#include <string>

#include "engine/core/CheckedNumber.hpp"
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

// The ranges of a tag table's numbers by entry name, written beside the
// defaults by the reader. A number entry with a range is read through
// nk::checkedNumber: outside it, the default's number, with one warning naming
// the container and the entry's path ("kEnemyTank.weapons.1.damage"). A table
// entry with a range has its length checked (outside it, the default's table
// and a warning), and the numbers of a list entry "name" take the range
// "name[]". Ranges apply at every depth; the table must outlive the view.
using FieldRanges = std::map<std::string, nk::NumberRange, std::less<>>;
nk::TablePtr getTable(const std::string& key, const FieldRanges& ranges);
// What the warnings call the values read: "tag container <id>", or "tag
// defaults" when no container has loaded.
std::string sourceName();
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
