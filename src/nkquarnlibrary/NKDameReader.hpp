#pragma once
// Reads a level document made with the level editor (a data module loaded by
// path through the module registry) and links its items by the editor's link
// ids: an item named as `from` gains `linksTo`, one named as `to` `linksFrom`
// (lists that hold the items weakly; the document's layers own them).
#include <string>

#include "engine/core/Value.hpp"

namespace NKDameReader {

// Links a document in place (see above) and returns it. Missing `layers`,
// `links` or `items` count as empty; a link naming an id without an item is
// skipped; a later item with the same id replaces an earlier one.
nk::Value link(const nk::Value& document);
// Loads the document by module path and links it. The registry hands out one
// document per path, so reading a path again appends every link again.
nk::Value readFile(const std::string& path);

nk::Value moduleValue();

}  // namespace NKDameReader
