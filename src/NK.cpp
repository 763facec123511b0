/*
 * Loads the trials manager, the run's constants and the data service, publishes the first and last
 * as globals, and then switches the text drawing over.
 */
#include "NK.hpp"

#include "Screens/ContentGame/ScreenGameConstants.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKBitmapText.hpp"
#include "nkquarnlibrary/NKFBService.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace NK {

void load() {
    auto& r = nk::rt();
    // A configNK without a libPath falls back to the same prefix that NKConfig sets.
    std::string lib = nk::get(r.global("configNK"), "libPath").asString("nkquarnlibrary.");
    r.setGlobal("NKTrialsManager", NKRequire::require(lib + "NKTrialsManager"));
    NKRequire::require(ScreenGameConstants::kModulePath);
    NKRequire::require(lib + "NKFBService");
    auto service = NKFBService::create();
    service->start();
    r.setGlobal("fbService", nk::Value(service));
    NKBitmapText::overwriteDisplayNewText();
}

}  // namespace NK
