#pragma once
// The module registry: memoised lookup by dotted path in front of the
// underlying loader, with the redirect table and the old-version folder.
#include <string>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKRequire {

// The global load operation: memoised once the registry is installed,
// straight to the underlying loader before that.
nk::Value require(const std::string& path);
// The same for a path made once, which a lookup in the frame path does not copy.
nk::Value require(const nk::Value& path);
inline nk::Value require(const char* path) { return require(std::string(path)); }
// The lookup without the memo.
nk::Value lookup(const std::string& path);
// The underlying loader; prints nothing.
nk::Value oldRequire(const std::string& path);
// Installs the memoised lookup as the global load operation.
void install();
bool installed();

// The module's value (a record with `require` and `oldRequire`).
nk::Value moduleValue();

struct PathParts {
    std::string folder;   // "" or ending in "."
    std::string name;
    std::string version;  // "" when the name has none
};
PathParts splitPath(const std::string& path);

inline const char* kOldFolder = "nkquarnlibrary.old.";

}  // namespace NKRequire

// Fields of `text` between matches of the literal `separator`.
std::vector<std::string> stringSplit(const std::string& text, const std::string& separator);
nk::TablePtr stringSplitTable(const std::string& text, const std::string& separator);
