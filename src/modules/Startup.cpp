// Modules of the config, NKConfig, NKLibrary, NK, main and the start-up services.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerStartupModules(nk::ModuleLoader& loader) {
    (void)loader;
}
