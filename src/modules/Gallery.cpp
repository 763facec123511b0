// Modules of the controls gallery: the gallery, its tabs (from the tab table) and its demo pop-up.
#include "Gallery/ControlsGallery.hpp"
#include "Gallery/DemoPopUp.hpp"
#include "Gallery/GalleryTabs.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerGalleryModules(nk::ModuleLoader& loader) {
    loader.registerModule(ControlsGallery::kModulePath, [](const std::string&) { return ControlsGallery::moduleValue(); });
    loader.registerModule(DemoPopUp::kModulePath, [](const std::string&) { return DemoPopUp::module(); });
    for (const auto& row : GalleryTabs::rows()) {
        auto module = row.module;
        loader.registerModule(GalleryTabs::modulePath(row.name), [module](const std::string&) { return module(); });
    }
}
