// Modules of the the physics shape table.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerPhysicsModules(nk::ModuleLoader& loader) {
    (void)loader;
}
