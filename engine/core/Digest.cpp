#include "engine/core/Digest.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "engine/core/Error.hpp"

namespace nk::digest {

std::string sha1Hex(std::string_view text) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), md, &length, EVP_sha1(), nullptr) != 1) {
        throw Error("digest: SHA-1 is not available");
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < length; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

bool equalInConstantTime(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace nk::digest
