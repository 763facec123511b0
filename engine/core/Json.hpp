#pragma once
// JSON encoding and decoding of records.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Value.hpp"

namespace nk::json {

// Lists become arrays; other records objects with text keys (an empty record
// is "[]" when `emptyAsArray`, else "{}"). Functions and objects are skipped.
nlohmann::json toJson(const Value& v);
Value fromJson(const nlohmann::json& j);

std::string encode(const Value& v, bool pretty = false);
// Nothing when the text is not JSON.
std::optional<Value> decode(const std::string& text);

}  // namespace nk::json
