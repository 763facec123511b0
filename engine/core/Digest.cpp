/*
 * Wraps OpenSSL's hashing, HMAC, random and base64 calls behind string views and owned strings.
 * The functions share no state. A digest, HMAC or random call that fails throws nk::Error, so its
 * caller never gets a partial result.
 */
#include "engine/core/Digest.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

#include "engine/core/Error.hpp"

namespace nk::digest {

std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        // The high four bits come first, so byte 0x3f becomes "3f". The unsigned loop variable
        // keeps bytes from 0x80 up from giving a negative index.
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string sha1Hex(std::string_view text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), md, &length, EVP_sha1(), nullptr) != 1) {
        throw Error("digest: SHA-1 is not available");
    }
    return hex(std::string_view(reinterpret_cast<const char*>(md), length));
}

std::string hmacSha1(std::string_view key, std::string_view text) {
    if (key.size() > INT_MAX) throw Error("digest: the HMAC key is too long");
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
              text.size(), md, &length)) {
        throw Error("digest: HMAC-SHA1 is not available");
    }
    return std::string(reinterpret_cast<const char*>(md), length);
}

std::string secureRandomBytes(std::size_t count) {
    std::string out(count, '\0');
    if (count > INT_MAX || RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
        throw Error("digest: no secure random bytes available");
    }
    return out;
}

std::string base64(std::string_view bytes) {
    // Three bytes become four characters, so this bound keeps the encoded length, which OpenSSL
    // returns as an int, from overflowing.
    if (bytes.size() > INT_MAX / 4 * 3) throw Error("digest: too many bytes for base64");
    // Each started group of three bytes takes four characters, and one more holds the terminating
    // zero OpenSSL writes: 4 bytes need 8 + 1. The resize below drops that zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace nk::digest
