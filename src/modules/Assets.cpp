// Modules of the sprite-sheet descriptors and other data modules.
#include "assets/SheetDescriptor.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerAssetsModules(nk::ModuleLoader& loader) {
    // Descriptors are data files of the resource directory, found by path.
    loader.setDataAdapter(&assets::adaptDataModule);
}
