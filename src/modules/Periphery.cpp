// Modules of the entity mixin, logging, inter-app data, level editor, scene loading.
// NKLogger, NKDebug and NKLoadingScreen are registered with the start-up modules,
// which own their place in the library's load order.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKLeakDetector.hpp"

void registerPeripheryModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKLeakDetector", [](const std::string&) { return NKLeakDetector::load(); });
}
