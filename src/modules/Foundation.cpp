// Modules of the Constants, NKUtil, NKTable, NKString, NKMath, NKTableProxy and the other small utilities.
#include "Constants.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKNonStandardTableUtil.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTableProxy.hpp"
#include "nkquarnlibrary/NKUtil.hpp"

// Some of these modules work through side effects and return an empty nk::Value. A caller gains
// nothing from keeping that result, but the request still has to be made for the effect to happen.
void registerFoundationModules(nk::ModuleLoader& loader) {
    // install runs before the module value is taken, so the value is handed out with the require
    // mechanism already in place.
    loader.registerModule("nkquarnlibrary.NKRequire", [](const std::string&) {
        NKRequire::install();
        return NKRequire::moduleValue();
    });
    loader.registerModule("Constants", [](const std::string&) {
        Constants::defineGlobals();
        return nk::Value();
    });
    loader.registerModule("nkquarnlibrary.NKMath", [](const std::string&) {
        NKMath::defineGlobals();
        return nk::Value();
    });
    // This loader uses the path it was loaded by: NKMath's path is worked out relative to it.
    // NKMath is requested first, so its globals can be defined before NKUtil::load runs.
    loader.registerModule("nkquarnlibrary.NKUtil", [](const std::string& loadPath) {
        NKRequire::require(NKUtil::relativePath("NKMath", loadPath));
        NKUtil::load();
        return nk::Value();
    });
    // The extensions are plain C++ functions, always at hand; loading the
    // modules only marks them loaded, in the library's order.
    loader.registerModule("nkquarnlibrary.NKString", [](const std::string&) { return nk::Value(); });
    loader.registerModule("nkquarnlibrary.NKTable", [](const std::string&) { return nk::Value(); });
    // Unlike its neighbours, this module has real work to do on loading, although its value is
    // empty too.
    loader.registerModule("nkquarnlibrary.NKTableProxy", [](const std::string&) {
        NKTableProxy::load();
        return nk::Value();
    });
    loader.registerModule("nkquarnlibrary.NKLazyTable", [](const std::string&) { return nk::Value(); });
    // The one utility among these later rows that hands its caller a value to use.
    loader.registerModule("nkquarnlibrary.NKNonStandardTableUtil",
                          [](const std::string&) { return NKNonStandardTableUtil::moduleValue(); });
    loader.registerModule("nkquarnlibrary.NKNormalizer", [](const std::string&) { return nk::Value(); });
    loader.registerModule("nkquarnlibrary.NKGeometryAndPhysics", [](const std::string&) { return nk::Value(); });
}
