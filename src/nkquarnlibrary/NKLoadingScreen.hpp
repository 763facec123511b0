#pragma once
// NKLoadingScreen, in its least form until the scene loading screen is
// built: loading it only takes its place in the load order; its value is an
// empty record.
#include "engine/core/Value.hpp"

namespace NKLoadingScreen {

nk::Value moduleValue();

}  // namespace NKLoadingScreen
