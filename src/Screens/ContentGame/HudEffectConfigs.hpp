#pragma once
// HudEffectConfigs (module "Screens.ContentGame.HudEffectConfigs"): the
// catalogue of the run's 22 named HUD effects, each an effect record for
// HudEffect: rising labels (pick-up icons, the survivor, score labels),
// sprites played once (coin sparkle, bullet hits) and particle emitters
// (explosions, smoke, debris, the gem burst).
#include "engine/core/Value.hpp"

namespace HudEffectConfigs {

inline constexpr const char* kModulePath = "Screens.ContentGame.HudEffectConfigs";

nk::TablePtr build();
// The catalogue, loaded once through the registry.
nk::TablePtr catalogue();

}  // namespace HudEffectConfigs
