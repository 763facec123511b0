// Modules of the state machine, notification center, timers, transitions, game objects.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKPausableTimer.hpp"

// Modules used from C++ only have an empty record as their value.
void registerKernelModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKStateMachine", [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKNotification", [](const std::string&) { return NKNotification::load(); });
    loader.registerModule("nkquarnlibrary.NKPausableTimer",
                          [](const std::string&) { return NKPausableTimer::load(); });
    loader.registerModule("nkquarnlibrary.NKTimer", [&loader](const std::string&) {
        loader.loadDependency("nkquarnlibrary.NKPausableTimer");
        return nk::Table::make();
    });
    loader.registerModule("nkquarnlibrary.NKTransition", [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKGameObject", [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKReactionTimer", [](const std::string&) { return nk::Table::make(); });
}
