#pragma once
// The device flags: the global record `platform`, filled once from what the
// platform reports (on Linux, the device profile).
#include <string>

#include "engine/core/Value.hpp"

namespace nk {
struct DeviceProfile;
}

namespace NKDevices {

struct Platform {
    std::string name;  // the platform's name in lower case
    bool android = false, ios = false, win = false, mac = false;
    bool iPad = false, kindle = false, tablet = false, simulator = false;
    bool shouldEnableHighP = false;
    int majorVersion = 0;
};

// The flags of a device as the platform describes it.
Platform describe(const nk::DeviceProfile& device);
// The record form: `android`, `ios`, `win`, `mac` only where true.
nk::TablePtr toRecord(const Platform& p);

// The module's load-time work (once per runtime): sets the global `platform`.
void load();
// The flags (loading the module first when it has not loaded).
const Platform& platform();

}  // namespace NKDevices
