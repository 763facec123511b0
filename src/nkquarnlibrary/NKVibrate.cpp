/*
 * Vibrates the device if the player's switch allows it. The switch is a runtime service that reads
 * the settings store when it is constructed; later questions are answered from memory, and
 * setEnabled changes memory and store together.
 */
#include "nkquarnlibrary/NKVibrate.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/native/Vibrator.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"

namespace NKVibrate {

namespace {
struct Switch {
    explicit Switch(nk::Runtime&) {
        nk::Value stored = NKSettings::read(kSettingKey);
        // Only a stored boolean false turns vibration off; a missing value or one of another kind
        // counts as on.
        enabled = !stored.isBoolean() || stored.asBool();
    }
    bool enabled = true;
};
}  // namespace

bool init() { return getEnabled(); }

bool getEnabled() { return nk::rt().service<Switch>().enabled; }

void setEnabled(bool enabled, bool force) {
    auto& s = nk::rt().service<Switch>();
    // With nothing stored the switch is already on, so setEnabled(true) writes nothing unless
    // force is given.
    if (s.enabled == enabled && !force) return;
    s.enabled = enabled;
    NKSettings::write(kSettingKey, enabled);
}

void vibrate() {
    if (getEnabled()) nk::rt().service<nk::Vibrator>().vibrate();
}

nk::Value moduleValue() {
    return nk::Table::record(
        {{"init", nk::makeFunction1([](const nk::Values&) { return nk::Value(init()); }, "init")},
         {"getEnabled", nk::makeFunction1([](const nk::Values&) { return nk::Value(getEnabled()); }, "getEnabled")},
         {"setEnabled", nk::makeFunction1([](const nk::Values& a) {
              setEnabled(nk::arg(a, 0).truthy(), nk::arg(a, 1).truthy());
              return nk::Value();
          }, "setEnabled")},
         {"vibrate", nk::makeFunction1([](const nk::Values&) { vibrate(); return nk::Value(); }, "vibrate")}});
}

}  // namespace NKVibrate
