#pragma once
// The run's constant modules and sounds, looked up once per runtime: a module
// lookup or a sound lookup by name builds its path as text at every call, too
// dear for a shot or a hit.
#include <string_view>

#include "engine/core/Value.hpp"

namespace ContentGame {

// The module "Configs.ConfigConstants".
const nk::Value& configConstants();
// The module "Screens.ContentGame.ScreenGameConstants".
const nk::Value& screenGameConstants();
// NKAudioConfig::sound(name), remembered by name.
const nk::Value& runSound(std::string_view name);

}  // namespace ContentGame
