#pragma once
// config (module "config"): the build configuration. Defines the global
// `application` {content, notification}; loads NKConfig and the device flags
// first, and sets `shaderPrecision` only where the device flags ask for it.
// The engine applies the same content area, scaling and image suffixes itself.
#include "engine/core/Value.hpp"

namespace config {

nk::TablePtr load();

}  // namespace config
