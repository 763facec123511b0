// Modules of the physics shape table.
#include "assets/ScreenGame/GameShapes.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerPhysicsModules(nk::ModuleLoader& loader) {
    loader.registerModule(GameShapes::kModulePath, [](const std::string&) { return GameShapes::moduleValue(); });
}
