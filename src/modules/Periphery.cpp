// Modules of the entity mixin, logging, inter-app data, level editor, scene loading.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKDebug.hpp"
#include "nkquarnlibrary/NKLeakDetector.hpp"
#include "nkquarnlibrary/NKLogger.hpp"

void registerPeripheryModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKLogger", [](const std::string&) { return NKLogger::load(); });
    loader.registerModule("nkquarnlibrary.NKDebug", [](const std::string&) { return NKDebug::load(); });
    loader.registerModule("nkquarnlibrary.NKLeakDetector", [](const std::string&) { return NKLeakDetector::load(); });
}
