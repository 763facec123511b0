/*
 * Fills a device description from the running system, then lets a JSON file replace single fields.
 * The constructor supplies the defaults, so load() only touches keys that are present and ignores
 * those it does not know. Each field is checked before it is assigned, but they are assigned one
 * after another: when a later one is refused, the earlier ones have already changed.
 */
#include "engine/display/DeviceProfile.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"

namespace nk {

namespace {
// Far beyond any screen; keeps window sizes and their products in range.
constexpr int kMaxScreenPixels = 32768;
// Far beyond any display's dots per inch.
constexpr int kMaxDensity = 2000;
}  // namespace

DeviceProfile::DeviceProfile() {
    utsname u{};
    if (uname(&u) == 0) platformVersion = u.release;
    std::ifstream machine("/etc/machine-id");
    // When the file cannot be opened, deviceId stays empty.
    std::getline(machine, deviceId);
}

void DeviceProfile::load(const std::filesystem::path& file) {
    const std::string name = "device profile '" + file.string() + "'";
    std::ifstream in(file);
    if (!in) throw Error(name + " cannot be read");
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // either and so is refused by the next check.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) throw Error(name + " is not a JSON object");
    // Always throws, so the helpers below may go on to their assignment without an else. It is
    // called only for keys that are present, since j[key] would insert a missing one.
    auto refuse = [&](const char* key, const std::string& expected) {
        throw Error(name + ": field '" + key + "' must be " + expected + ", got " + j[key].dump());
    };
    auto text = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_string()) refuse(key, "a text");
        out = j[key].get<std::string>();
    };
    auto inches = [&](const char* key, double& out) {
        if (!j.contains(key)) return;
        if (!j[key].is_number() || !(j[key].get<double>() >= 0)) refuse(key, "a number of inches >= 0");
        out = j[key].get<double>();
    };
    auto whole = [&](const char* key, int& out, int most, const char* unit) {
        if (!j.contains(key)) return;
        // Values that are not numbers and numbers that do not convert both end as nullopt, so one
        // refusal covers them. Zero is below the range: a screen side or density must be at least
        // 1.
        auto n = j[key].is_number() ? toInteger<int>(j[key].get<double>(), Fraction::Refuse, 1, most) : std::nullopt;
        if (!n) refuse(key, wholeNumberRange(1, most) + " (" + unit + ")");
        out = *n;
    };
    text("platformName", platformName);
    text("model", model);
    text("environment", environment);
    text("architecture", architecture);
    text("platformVersion", platformVersion);
    text("deviceId", deviceId);
    inches("displayWidthInches", displayWidthInches);
    inches("displayHeightInches", displayHeightInches);
    whole("screenWidth", screenWidth, kMaxScreenPixels, "pixels");
    whole("screenHeight", screenHeight, kMaxScreenPixels, "pixels");
    whole("density", density, kMaxDensity, "dots per inch");
    if (j.contains("otherAudioPlaying")) {
        if (!j["otherAudioPlaying"].is_boolean()) refuse("otherAudioPlaying", "true or false");
        otherAudioPlaying = j["otherAudioPlaying"].get<bool>();
    }
}

}  // namespace nk
