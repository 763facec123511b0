#pragma once
// Message digests and keyed signatures for authenticating stored records and
// requests, and random bytes fit for secrets.
#include <cstddef>
#include <string>
#include <string_view>

namespace nk::digest {

// The SHA-1 digest of `text` in lower-case hexadecimal (40 characters).
std::string sha1Hex(std::string_view text);

// The HMAC-SHA1 of `text` under `key` (RFC 2104): 20 raw bytes.
std::string hmacSha1(std::string_view key, std::string_view text);

// `count` bytes from the system's cryptographic random source; throws
// nk::Error when it has none to give.
std::string secureRandomBytes(std::size_t count);

// Bytes as lower-case hexadecimal, two digits each.
std::string hex(std::string_view bytes);
// Bytes in base64 (RFC 4648, with "=" padding, no line breaks).
std::string base64(std::string_view bytes);

// Compares in a time that depends only on the lengths, so a digest check
// does not tell an attacker how much of a guess was right.
bool equalInConstantTime(std::string_view a, std::string_view b);

}  // namespace nk::digest
