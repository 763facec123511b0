// Modules of the entity mixin, logging, inter-app data, level editor, scene loading.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerPeripheryModules(nk::ModuleLoader& loader) {
    (void)loader;
}
