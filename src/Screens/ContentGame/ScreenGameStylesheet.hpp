#pragma once
// ScreenGameStylesheet (module "Screens.ContentGame.ScreenGameStylesheet"):
// the run's sheets (the ScreenGame sheet for the HUD, its effects, bullets,
// pick-ups, drones and life bars; the Tiles sheet for obstacles), the HUD's
// text styles, its button styles and the background style `Game`. Loaded
// once; callers take its records by reference.
#include "engine/core/Value.hpp"

namespace ScreenGameStylesheet {

inline constexpr const char* kModulePath = "Screens.ContentGame.ScreenGameStylesheet";

nk::TablePtr build();
// The stylesheet, loaded once through the registry.
nk::TablePtr sheet();

}  // namespace ScreenGameStylesheet
