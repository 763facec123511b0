// Modules of the entity mixin, logging, inter-app data, level editor, scene loading.
// NKLogger, NKDebug and NKLoadingScreen are registered with the start-up modules,
// which own their place in the library's load order.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKDameReader.hpp"
#include "nkquarnlibrary/NKDataAuth.hpp"
#include "nkquarnlibrary/NKEntity.hpp"
#include "nkquarnlibrary/NKInterAppCommunication.hpp"
#include "nkquarnlibrary/NKInternet.hpp"
#include "nkquarnlibrary/NKLeakDetector.hpp"
#include "nkquarnlibrary/NKLevelIndicator.hpp"
#include "nkquarnlibrary/NKObjectListeners.hpp"

// These paths are string literals, not constants of the classes, so each must match letter for
// letter the dotted name that callers request. The compiler checks the class on the right of a row
// but not the name on the left.
void registerPeripheryModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKEntity", [](const std::string&) { return NKEntity::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKObjectListeners",
                          [](const std::string&) { return NKObjectListeners::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKDameReader", [](const std::string&) { return NKDameReader::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKLevelIndicator",
                          [](const std::string&) { return NKLevelIndicator::moduleValue(); });
    // The exception in this list: its value comes from load, not moduleValue, so the module's
    // load-time work and its value are produced by a single call. Splitting the two would mean
    // running load first, as loadThen does for other areas.
    loader.registerModule("nkquarnlibrary.NKLeakDetector", [](const std::string&) { return NKLeakDetector::load(); });
    loader.registerModule("nkquarnlibrary.NKDataAuth", [](const std::string&) { return NKDataAuth::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKInterAppCommunication",
                          [](const std::string&) { return NKInterAppCommunication::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKInternet", [](const std::string&) { return NKInternet::moduleValue(); });
}
