#pragma once
// FirstPlayLevelConfig (module "Configs.FirstPlayLevelConfig"): the intro
// level played on the first play. It has no place in the level list: no name,
// difficulty, medals, survivors or seed, and none of the fields the list adds.
#include "engine/core/Value.hpp"

namespace FirstPlayLevelConfig {

inline constexpr const char* kModulePath = "Configs.FirstPlayLevelConfig";

nk::TablePtr build();

}  // namespace FirstPlayLevelConfig
