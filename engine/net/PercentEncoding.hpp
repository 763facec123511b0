#pragma once
// Percent-encoding of text for addresses and form bodies.
#include <string>

namespace nk {

// Every byte but the unreserved ones (letters, digits, "-", "_", ".", "~") as
// %XX with upper-case hexadecimal digits.
std::string percentEncode(const std::string& bytes);

}  // namespace nk
