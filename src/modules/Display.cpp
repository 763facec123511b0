// Modules of the screen dimensions, device flags, image-sheet utilities.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerDisplayModules(nk::ModuleLoader& loader) {
    (void)loader;
}
