/*
 * Defines the options screen's three broadcast names and serves them from the loaded module.
 */
#include "Screens/ContentSettings/ContentSettingsConstants.hpp"

#include "nkquarnlibrary/NKRequire.hpp"

namespace ContentSettingsConstants {

using nk::Table;

nk::Value moduleValue() {
    auto names = Table::record({{"pause", "kSettingsPauseGameObjects"},
                                {"resume", "kSettingsResumeGameObjects"},
                                {"stop", "kSettingsStopGameObjects"}});
    return nk::Value(Table::record({{"kGameObjectNotifications", names}}));
}

// Goes through the loader instead of calling `moduleValue`, which would build a separate record
// each time.
nk::TablePtr notifications() { return NKRequire::require(kModulePath)["kGameObjectNotifications"].asTable(); }

}  // namespace ContentSettingsConstants
