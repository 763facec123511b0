// Modules of the Constants, NKUtil, NKTable, NKString, NKMath, NKTableProxy and the other small utilities.
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

void registerFoundationModules(nk::ModuleLoader& loader) {
    loader.registerModule("nkquarnlibrary.NKRequire", [](const std::string&) {
        NKRequire::install();
        return NKRequire::moduleValue();
    });
}
