// Modules of the library's old folder: earlier versions of library modules,
// loaded only by a request for their versioned names. Each old area
// registers its modules in a function of its own.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/old/NKStyleV1.hpp"

namespace {

void registerOldStyleBuilder(nk::ModuleLoader& loader) {
    loader.registerModule(NKStyleV1::kModulePath, [](const std::string&) { return NKStyleV1::load(); });
}

}  // namespace

void registerOldModules(nk::ModuleLoader& loader) {
    registerOldStyleBuilder(loader);
}
