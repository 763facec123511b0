// Modules of the state machine, notification center, timers, transitions, game objects.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerKernelModules(nk::ModuleLoader& loader) {
    (void)loader;
}
