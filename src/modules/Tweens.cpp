// Modules of the tween engine, easings, colour transition, bars and lists, audio.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerTweensModules(nk::ModuleLoader& loader) {
    (void)loader;
}
