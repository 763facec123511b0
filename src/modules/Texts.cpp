// Modules of the bitmap fonts, text factories, legacy constructors.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerTextsModules(nk::ModuleLoader& loader) {
    (void)loader;
}
