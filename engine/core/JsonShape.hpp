#pragma once
// The shape of a small JSON message from outside (a push, the parameters of
// an opening URL): a record, not a list, nested no deeper than a limit.
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk::json {

// Why `v`, decoded from `text`, is not a record (a JSON object) nesting at
// most `depth` records and lists: "is not a JSON object" or "nests deeper
// than <depth>"; nothing when it is.
std::optional<std::string> shallowObjectFault(const Value& v, const std::string& text, int depth);

}  // namespace nk::json
