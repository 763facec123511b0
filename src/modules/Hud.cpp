// Modules of the HUD and its effects, and the particle loader they use.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"

using moduleloaders::value;

void registerHudModules(nk::ModuleLoader& loader) {
    loader.registerModule(NKParticleLoader::kModulePath, value(&NKParticleLoader::moduleValue));
}
