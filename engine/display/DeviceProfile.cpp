#include "engine/display/DeviceProfile.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Error.hpp"

namespace nk {

DeviceProfile::DeviceProfile() {
    utsname u{};
    if (uname(&u) == 0) platformVersion = u.release;
    std::ifstream machine("/etc/machine-id");
    std::getline(machine, deviceId);
}

void DeviceProfile::load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw Error("device profile '" + file.string() + "' cannot be read");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) throw Error("device profile '" + file.string() + "' is not a JSON object");
    auto text = [&](const char* key, std::string& out) {
        if (j.contains(key) && j[key].is_string()) out = j[key].get<std::string>();
    };
    auto number = [&](const char* key, auto& out) {
        if (j.contains(key) && j[key].is_number()) out = j[key].get<std::decay_t<decltype(out)>>();
    };
    text("platformName", platformName);
    text("model", model);
    text("environment", environment);
    text("architecture", architecture);
    text("platformVersion", platformVersion);
    text("deviceId", deviceId);
    number("displayWidthInches", displayWidthInches);
    number("displayHeightInches", displayHeightInches);
    number("screenWidth", screenWidth);
    number("screenHeight", screenHeight);
    if (j.contains("otherAudioPlaying") && j["otherAudioPlaying"].is_boolean()) {
        otherAudioPlaying = j["otherAudioPlaying"].get<bool>();
    }
    if (screenWidth <= 0 || screenHeight <= 0) throw Error("device profile '" + file.string() + "' has no screen size");
}

}  // namespace nk
