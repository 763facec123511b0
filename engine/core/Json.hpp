#pragma once
// JSON encoding and decoding of records.
#include <optional>
#include <string>

#include "engine/core/Value.hpp"

namespace nk::json {

// Documents nested deeper than this many lists and records are undecodable;
// records nested deeper cannot be encoded.
inline constexpr std::size_t kMaxDepth = kMaxTableDepth;

// Lists become arrays, other records objects with text keys in key order.
// Functions and objects are skipped. Throws nk::Error when the record is
// nested deeper than kMaxDepth (a record that contains itself included).
std::string encode(const Value& v, bool pretty = false);
// Nothing when the text is not JSON or is nested deeper than kMaxDepth.
// Object members enter the record in key order; a repeated key keeps its last value.
std::optional<Value> decode(const std::string& text);

}  // namespace nk::json
