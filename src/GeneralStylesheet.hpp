#pragma once
// GeneralStylesheet (module "GeneralStylesheet"): the button and box styles
// shared by several screens, over the General and Tiles sprite sheets:
// {button, box, imageSheet, sheetInfo}. Loaded once; screens take its records
// by reference.
#include "engine/core/Value.hpp"

namespace GeneralStylesheet {

nk::TablePtr build();
// The stylesheet, loaded once through the registry.
nk::TablePtr sheet();

}  // namespace GeneralStylesheet
