// A developer run's content argument, `key=value[,key=value]` or a text.
#include "ContentArgument.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void contentArgument(const std::uint8_t* data, std::size_t size) {
    try {
        (void)ContentArgument::parse(inputText(data, size));
    } catch (const ContentArgument::Malformed&) {
        // refused with a message
    }
}

}  // namespace fuzz
