/*
 * Forwards splitting to the shared field splitter and tests prefixes on a clamped substring, so a
 * text shorter than the prefix gives false.
 */
#include "nkquarnlibrary/NKString.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace NKString {

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    return stringSplit(text, separator);
}

nk::TablePtr splitTable(const std::string& text, const std::string& separator) {
    return stringSplitTable(text, separator);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace NKString
