// Modules of the library's old folder: earlier versions of library modules,
// loaded only by a request for their versioned names. Each old area
// registers its modules in a function of its own.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/old/NKProductsDB-v1.hpp"
#include "nkquarnlibrary/old/NKStyleV1.hpp"
#include "nkquarnlibrary/old/NKTransition-v1.hpp"
#include "nkquarnlibrary/old/NKTrialsManager-v1.hpp"

namespace {

void registerOldStyleBuilder(nk::ModuleLoader& loader) {
    loader.registerModule(NKStyleV1::kModulePath, [](const std::string&) { return NKStyleV1::load(); });
}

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
    registerOldStyleBuilder(loader);
    registerOldEconomyModules(loader);
}
