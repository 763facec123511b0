// Modules of the style-sheet builder, palette, general stylesheet, fades, loading content.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerStyleModules(nk::ModuleLoader& loader) {
    (void)loader;
}
