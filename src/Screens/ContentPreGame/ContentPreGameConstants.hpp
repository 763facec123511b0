#pragma once
// ContentPreGameConstants (module "Screens.ContentPreGame.ContentPreGameConstants"):
// the briefing's broadcast names, the same record as the hangar's.
#include "engine/core/Value.hpp"

namespace ContentPreGameConstants {

inline constexpr const char* kModulePath = "Screens.ContentPreGame.ContentPreGameConstants";

nk::Value moduleValue();
// {pause, resume, stop} of the loaded module.
nk::TablePtr notifications();

}  // namespace ContentPreGameConstants
