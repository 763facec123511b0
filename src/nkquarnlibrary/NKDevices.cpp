/*
 * Works out which platform and kind of device the program runs on. describe() derives the answers
 * from the device profile, and load() does this once per runtime, keeps the result in a State
 * service and publishes it as the global "platform". C++ callers use platform(), which loads on
 * demand, so no earlier call to load() is needed.
 */
#include "nkquarnlibrary/NKDevices.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"

namespace NKDevices {

namespace {
struct State {
    bool loaded = false;
    Platform platform;
};

// The whole number that starts at `at` ("14" of "14.2"); -1 when no digit
// stands there or the number does not fit.
int numberAt(const std::string& text, std::size_t at) {
    int value = -1;
    if (at >= text.size()) return -1;
    auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // Parsing stops at the first character that is not a digit, so "10,3" gives 10; a number too
    // large for an int reports an error and gives -1.
    return ec == std::errc() && end != text.data() + at ? value : -1;
}

// "iPhone7,2" gives 7, "iPhone10,3" gives 10: the number right after "iPhone"
// or "iPod"; -1 without one.
int modelNumber(const std::string& architecture) {
    for (const std::string prefix : {"iPhone", "iPod"}) {
        // A prefix without a digit right after it is passed over and the search goes on behind it.
        for (auto at = architecture.find(prefix); at != std::string::npos; at = architecture.find(prefix, at + 1)) {
            std::size_t d = at + prefix.size();
            if (d < architecture.size() && std::isdigit(static_cast<unsigned char>(architecture[d])))
                return numberAt(architecture, d);
        }
    }
    return -1;
}
}  // namespace

Platform describe(const nk::DeviceProfile& device) {
    Platform p;
    p.name = device.platformName;
    // The comparisons below are against lower-case names, so "iPhone OS" matches as "iphone os".
    std::transform(p.name.begin(), p.name.end(), p.name.begin(), [](unsigned char c) { return std::tolower(c); });
    p.android = p.name == "android";
    p.ios = p.name == "iphone os";
    p.win = p.name == "win";
    p.mac = p.name == "mac os x";
    p.iPad = device.model == "iPad" || device.model == "iPad Simulator";
    // rfind with position 0 tests only the start of the model name.
    p.kindle = device.model.rfind("KF", 0) == 0 || device.model == "Kindle Fire";
    if (p.android) {
        // An unknown size counts as one inch. With both unknown the diagonal is about 1.41, so the
        // device is no tablet; 6 by 4 inches gives 7.21 and is one.
        double w = device.displayWidthInches > 0 ? device.displayWidthInches : 1;
        double h = device.displayHeightInches > 0 ? device.displayHeightInches : 1;
        p.tablet = std::sqrt(w * w + h * h) >= 7;
    } else {
        p.tablet = p.iPad;
    }
    p.simulator = device.environment == "simulator";
    int model = modelNumber(device.architecture);
    // "iPhone7,2" gives 7 and enables it, "iPhone4,1" gives 4 and does not. Devices without such a
    // model number get it unless they run Android.
    p.shouldEnableHighP = model >= 0 ? model > 4 : !p.android;
    // The whole leading number of the version: "10.9" is 10, "4.4.2" is 4.
    const std::string& version = device.platformVersion;
    auto digit = std::find_if(version.begin(), version.end(), [](unsigned char c) { return std::isdigit(c); });
    // A version without digits, or with a number that does not fit, becomes 0.
    p.majorVersion = digit == version.end() ? 0 : std::max(0, numberAt(version, digit - version.begin()));
    return p;
}

// The four system keys are present only when true, so scripts see nil for the others, while the
// remaining flags are stored as true or false.
nk::TablePtr toRecord(const Platform& p) {
    auto t = nk::Table::make();
    t->set("name", p.name);
    if (p.android) t->set("android", true);
    if (p.ios) t->set("ios", true);
    if (p.win) t->set("win", true);
    if (p.mac) t->set("mac", true);
    t->set("iPad", p.iPad);
    t->set("kindle", p.kindle);
    t->set("tablet", p.tablet);
    t->set("simulator", p.simulator);
    t->set("shouldEnableHighP", p.shouldEnableHighP);
    t->set("majorVersion", p.majorVersion);
    return t;
}

void load() {
    auto& state = nk::rt().service<State>();
    if (state.loaded) return;
    // The profile is read once, so later changes to it reach neither platform() nor the global.
    state.loaded = true;
    state.platform = describe(nk::rt().service<nk::DeviceProfile>());
    nk::rt().setGlobal("platform", toRecord(state.platform));
}

const Platform& platform() {
    load();
    return nk::rt().service<State>().platform;
}

}  // namespace NKDevices
