#pragma once
// Message digests for authenticating stored records.
#include <string>
#include <string_view>

namespace nk::digest {

// The SHA-1 digest of `text` in lower-case hexadecimal (40 characters).
std::string sha1Hex(std::string_view text);

// Compares in a time that depends only on the lengths, so a digest check
// does not tell an attacker how much of a guess was right.
bool equalInConstantTime(std::string_view a, std::string_view b);

}  // namespace nk::digest
