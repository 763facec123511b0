#pragma once
// ContentSettingsConstants (module "Screens.ContentSettings.ContentSettingsConstants"):
// the broadcast names the options screen binds its social connector to,
// {kGameObjectNotifications = {pause, resume, stop}}; nothing sends them.
#include "engine/core/Value.hpp"

namespace ContentSettingsConstants {

inline constexpr const char* kModulePath = "Screens.ContentSettings.ContentSettingsConstants";

nk::Value moduleValue();
// {pause, resume, stop} of the loaded module.
nk::TablePtr notifications();

}  // namespace ContentSettingsConstants
