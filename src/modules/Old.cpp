// Modules of the superseded versions, under "nkquarnlibrary.old.", which the
// registry finds by versioned name ("NKProductsDB-v1"). Each old area
// registers its modules through its own function.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/old/NKProductsDB-v1.hpp"
#include "nkquarnlibrary/old/NKTransition-v1.hpp"
#include "nkquarnlibrary/old/NKTrialsManager-v1.hpp"

namespace {

// The first product database, transition registry and trials manager.
void registerOldEconomyModules(nk::ModuleLoader& loader) {
    using moduleloaders::loadThen;
    using moduleloaders::value;
    loader.registerModule(NKProductsDBv1::kModulePath, loadThen(&NKProductsDBv1::load, &NKProductsDBv1::moduleValue));
    loader.registerModule(NKTransitionv1::kModulePath, loadThen(&NKTransitionv1::load, &NKTransitionv1::moduleValue));
    loader.registerModule(NKTrialsManagerv1::kModulePath, value(&NKTrialsManagerv1::moduleValue));
}

}  // namespace

void registerOldModules(nk::ModuleLoader& loader) {
    registerOldEconomyModules(loader);
}
