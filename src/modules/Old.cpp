// Modules of the library's old folder: earlier versions of library modules,
// loaded only by a request for their versioned names. Each old area
// registers its modules in a function of its own.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "NKConfig/NKTwitterConfig.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/old/ExternalLibraries/TwitterV1.hpp"
#include "nkquarnlibrary/old/NKAnalyticsV1.hpp"
#include "nkquarnlibrary/old/NKFBV1.hpp"
#include "nkquarnlibrary/old/NKFBV2.hpp"
#include "nkquarnlibrary/old/NKProductsDBV1.hpp"
#include "nkquarnlibrary/old/NKStyleV1.hpp"
#include "nkquarnlibrary/old/NKTransitionV1.hpp"
#include "nkquarnlibrary/old/NKTrialsManagerV1.hpp"
#include "nkquarnlibrary/old/NKTwitterV1.hpp"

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

// The first analytics wrapper, the micro-post service's OAuth client, the
// first micro-post module and its configuration, the first two social-network clients.
void registerOldServices(nk::ModuleLoader& loader) {
    using moduleloaders::loadThen;
    using moduleloaders::value;
    loader.registerModule(NKAnalyticsV1::kModulePath, loadThen(&NKAnalyticsV1::load, &NKAnalyticsV1::moduleValue));
    loader.registerModule(TwitterV1::kModulePath, value(&TwitterV1::moduleValue));
    loader.registerModule(NKTwitterV1::kModulePath, value(&NKTwitterV1::moduleValue));
    loader.registerModule(NKTwitterConfig::kModulePath, value(&NKTwitterConfig::build));
    loader.registerModule(NKFBV1::kModulePath, value(&NKFBV1::moduleValue));
    loader.registerModule(NKFBV2::kModulePath, value(&NKFBV2::moduleValue));
}

}  // namespace

void registerOldModules(nk::ModuleLoader& loader) {
    registerOldStyleBuilder(loader);
    registerOldEconomyModules(loader);
    registerOldServices(loader);
}
