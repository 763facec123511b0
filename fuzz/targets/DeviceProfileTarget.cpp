// The --device file.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Error.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "targets/FuzzRuntime.hpp"
#include "targets/FuzzTargets.hpp"

namespace fuzz {

void deviceProfile(const std::uint8_t* data, std::size_t size) {
    const auto file = nk::rt().directory(nk::Directory::Temporary) / "device.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << inputText(data, size);
    nk::DeviceProfile profile;
    try {
        profile.load(file);
    } catch (const nk::Error&) {
        // refused naming the file and the field
    }
}

}  // namespace fuzz
