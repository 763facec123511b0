#pragma once
// Colors (module "Colors"): the shared palette, nine colours {r, g, b, a}.
// Every stylesheet that loads it shares the same records.
#include "engine/core/Value.hpp"

namespace Colors {

nk::TablePtr build();
// The palette, loaded once through the registry.
nk::TablePtr palette();

}  // namespace Colors
