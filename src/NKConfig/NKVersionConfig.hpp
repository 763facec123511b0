#pragma once
// The game's data-versioning configuration: version 1, no fixtures and no
// initial setup, so the first run stores 1 and later runs change nothing.
#include "engine/core/Value.hpp"

namespace NKVersionConfig {

// {version = 1, fixtures = {}}
nk::Value make();

}  // namespace NKVersionConfig
