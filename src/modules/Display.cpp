// Modules of the screen dimensions, device flags and group colour utilities.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKDevices.hpp"
#include "nkquarnlibrary/NKGraphicsUtils.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

// Registers two modules that are loaded for their effects and one that provides a value.
void registerDisplayModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKScreenDimensions", [](const std::string&) {
        NKScreenDimensions::load();
        // The work is done by load; the module has no value of its own, so code that requires it
        // gets nil here.
        return nk::Value();
    });
    loader.registerModule("nkquarnlibrary.NKDevices", [](const std::string&) {
        // Same pattern: the flags are read through NKDevices itself, not through the module's
        // value.
        NKDevices::load();
        return nk::Value();
    });
    loader.registerModule("nkquarnlibrary.NKGraphicsUtils",
                          [](const std::string&) { return NKGraphicsUtils::moduleValue(); });
}
