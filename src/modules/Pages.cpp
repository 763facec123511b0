// Modules of the scroll pages (container, line-mosaic model, free and snap controllers) and the map scroll.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKMapScroll.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineSnapScroll.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Models/LineMosaic.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/ScrollPages.hpp"

// The loaders state no dependencies between these modules. Running the one for LineMosaicScroll
// calls only that class's moduleValue and does not first request LineMosaic or ScrollPages. Where
// a controller needs the model or the container loaded, its own code has to ask for it, and the
// order of the rows is no substitute.
void registerPagesModules(nk::ModuleLoader& loader) {
    loader.registerModule(ScrollPages::kModulePath, moduleloaders::value(&ScrollPages::moduleValue));
    loader.registerModule(LineMosaic::kModulePath, moduleloaders::value(&LineMosaic::moduleValue));
    loader.registerModule(LineMosaicScroll::kModulePath, moduleloaders::value(&LineMosaicScroll::moduleValue));
    loader.registerModule(LineSnapScroll::kModulePath, moduleloaders::value(&LineSnapScroll::moduleValue));
    loader.registerModule(NKMapScroll::kModulePath, moduleloaders::value(&NKMapScroll::moduleValue));
}
