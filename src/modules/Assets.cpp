// Modules of the sprite-sheet descriptors and other data modules.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerAssetsModules(nk::ModuleLoader& loader) {
    (void)loader;
}
