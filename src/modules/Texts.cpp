// Modules of the bitmap fonts, text factories, legacy constructors.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKUI.hpp"

// Modules used from C++ only have an empty record as their value.
void registerTextsModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.ExternalLibraries.glyphkiln",
                          [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKBitmapText", [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKText", [](const std::string&) { return nk::Table::make(); });
    loader.registerModule("nkquarnlibrary.NKUI", [](const std::string&) { return NKUI::load(); });
}
