// Modules of the content stack, default content, back keys, touch locker.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerContentsModules(nk::ModuleLoader& loader) {
    (void)loader;
}
