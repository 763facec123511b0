// Modules of the push button, state button, widget core.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerButtonsModules(nk::ModuleLoader& loader) {
    (void)loader;
}
