// Modules of the table files, settings, versioning, alarms, clocks, async data.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerPersistenceModules(nk::ModuleLoader& loader) {
    (void)loader;
}
