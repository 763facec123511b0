// Modules of the HUD and its effects, and the particle loader they use.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "Screens/ContentGame/Hud.hpp"
#include "Screens/ContentGame/HudEffect.hpp"
#include "Screens/ContentGame/HudEffectConfigs.hpp"
#include "Screens/ContentGame/ScreenGameStylesheet.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"

using moduleloaders::table;
using moduleloaders::value;


// Nothing is built at registration; each value or record is made when its module is loaded.
void registerHudModules(nk::ModuleLoader& loader) {
    loader.registerModule(NKParticleLoader::kModulePath, value(&NKParticleLoader::moduleValue));
    // The stylesheet and the effect configurations are plain records returned as table pointers,
    // hence table. The modules around them return a finished nk::Value, hence value.
    loader.registerModule(ScreenGameStylesheet::kModulePath, table(&ScreenGameStylesheet::build));
    loader.registerModule(HudEffectConfigs::kModulePath, table(&HudEffectConfigs::build));
    loader.registerModule(HudEffect::kModulePath, value(&HudEffect::moduleValue));
    loader.registerModule(Hud::kModulePath, value(&Hud::moduleValue));
}
