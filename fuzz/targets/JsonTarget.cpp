// JSON decoding, and the round trip: what decodes encodes to text that
// decodes to the same encoding again.
#include <cstdlib>

#include "engine/core/Json.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void json(const std::uint8_t* data, std::size_t size) {
    auto decoded = nk::json::decode(inputText(data, size));
    if (!decoded) return;
    const std::string once = nk::json::encode(*decoded);
    auto again = nk::json::decode(once);
    if (!again || nk::json::encode(*again) != once) std::abort();
}

}  // namespace fuzz
