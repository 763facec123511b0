#pragma once
// What the platform tells about the device it runs on. On Linux it is a
// profile: defaults for a desktop, overridable from a JSON file (--device).
#include <filesystem>
#include <string>

namespace nk {

class Runtime;

struct DeviceProfile {
    std::string platformName = "Linux";   // as the platform reports it ("Android", "iPhone OS", ...)
    std::string model = "Linux";          // the device model ("iPad", "Kindle Fire", ...)
    std::string environment = "device";   // "simulator" on a simulator
    std::string architecture = "x86_64";  // the architecture text ("iPhone7,2", ...)
    std::string platformVersion;          // the system's version text (default: the kernel release)
    std::string deviceId;                 // the device's identifier (default: the machine id, when readable)
    double displayWidthInches = 0;        // Android only; 0 = not reported
    double displayHeightInches = 0;
    int density = 160;                    // Android: the display's approximate dots per inch
    int screenWidth = 960;                // pixels of the window (landscape)
    int screenHeight = 640;
    bool otherAudioPlaying = false;       // iOS: another app plays audio when the game starts

    DeviceProfile();
    // Overrides the fields present in a JSON file; throws nk::Error on a bad file.
    void load(const std::filesystem::path& file);
};

}  // namespace nk
