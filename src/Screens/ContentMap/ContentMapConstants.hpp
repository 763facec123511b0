#pragma once
// ContentMapConstants (module "Screens.ContentMap.ContentMapConstants"): the
// broadcast names the map hands to its counters, its level buttons'
// skeletons and the daily-reward popup, {kGameObjectNotifications = {pause,
// resume, stop}}. Nothing sends these names; the map starts and stops its
// children itself.
#include "engine/core/Value.hpp"

namespace ContentMapConstants {

inline constexpr const char* kModulePath = "Screens.ContentMap.ContentMapConstants";
inline constexpr const char* kPauseObjects = "kContentMapPauseObjects";
inline constexpr const char* kResumeObjects = "kContentMapResumeObjects";
inline constexpr const char* kStopObjects = "kContentMapStopObjects";

nk::Value moduleValue();
// {pause, resume, stop} of the loaded module.
nk::TablePtr notifications();

}  // namespace ContentMapConstants
