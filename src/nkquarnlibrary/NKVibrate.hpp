#pragma once
// NKVibrate (module "nkquarnlibrary.NKVibrate"): vibrates the device unless
// the player switched vibration off; the switch is the settings store's
// "kNKVibrateEnabled" (absent: on).
#include "engine/core/Value.hpp"

namespace NKVibrate {

inline constexpr const char* kModulePath = "nkquarnlibrary.NKVibrate";
inline constexpr const char* kSettingKey = "kNKVibrateEnabled";

// Reads the switch (the module's load) and answers it.
bool init();
bool getEnabled();
// Writes the switch when it changes, or every time with `force`.
void setEnabled(bool enabled, bool force = false);
void vibrate();
nk::Value moduleValue();

}  // namespace NKVibrate
