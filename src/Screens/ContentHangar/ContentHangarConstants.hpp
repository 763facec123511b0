#pragma once
// ContentHangarConstants (module "Screens.ContentHangar.ContentHangarConstants"):
// the broadcast names the hangar hands to its counters and helicopter,
// {kGameObjectNotifications = {pause, resume, stop}}. The briefing's constants
// module holds the same record; nothing sends these names.
#include "engine/core/Value.hpp"

namespace ContentHangarConstants {

inline constexpr const char* kModulePath = "Screens.ContentHangar.ContentHangarConstants";
inline constexpr const char* kPauseObjects = "kContentPreGamePauseObjects";
inline constexpr const char* kResumeObjects = "kContentPreGameResumeObjects";
inline constexpr const char* kStopObjects = "kContentPreGameStopObjects";

nk::Value moduleValue();
// {pause, resume, stop} of the loaded module.
nk::TablePtr notifications();

}  // namespace ContentHangarConstants
