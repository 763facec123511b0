// Modules of the library's old folder: earlier versions of library modules,
// loaded only by a request for their versioned names. Each old area
// registers its modules in a function of its own.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"
#include "nkquarnlibrary/old/NKStyleV1.hpp"
#include "nkquarnlibrary/old/NKTransitionV1.hpp"
#include "nkquarnlibrary/old/NKTrialsManagerV1.hpp"

namespace {

void registerOldStyleBuilder(nk::ModuleLoader& loader) {
    loader.registerModule(NKStyleV1::kModulePath, [](const std::string&) { return NKStyleV1::load(); });
}

// The first product database, transition registry and trials manager.
void registerOldEconomyModules(nk::ModuleLoader& loader) {
    using moduleloaders::loadThen;
    using moduleloaders::value;
    loader.registerModule(NKProductsDBV1::kModulePath, loadThen(&NKProductsDBV1::load, &NKProductsDBV1::moduleValue));
    loader.registerModule(NKTransitionV1::kModulePath, loadThen(&NKTransitionV1::load, &NKTransitionV1::moduleValue));
    loader.registerModule(NKTrialsManagerV1::kModulePath, value(&NKTrialsManagerV1::moduleValue));
}

}  // namespace

void registerOldModules(nk::ModuleLoader& loader) {
    registerOldStyleBuilder(loader);
    registerOldEconomyModules(loader);
}
