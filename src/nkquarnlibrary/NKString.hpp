#pragma once
// String extensions: `split` (the registry's field splitter) and `startsWith`.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.hpp"

namespace NKString {

// Fields between matches of the literal separator: an empty first field is
// dropped, other empty fields stay, a trailing separator adds none.
std::vector<std::string> split(const std::string& text, const std::string& separator);
nk::TablePtr splitTable(const std::string& text, const std::string& separator);
// Byte-wise prefix test; an empty prefix gives true.
bool startsWith(std::string_view text, std::string_view prefix);

}  // namespace NKString
