/*
 * Registers the modules of the Facebook and registration features by giving the loader a literal
 * path and the address of the function that yields each value. The two configurations come from
 * one class, NKSocialConfig, while the library modules have a class each.
 */
#include "NKConfig/NKSocialConfig.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Loaders.hpp"
#include "modules/Modules.hpp"

using moduleloaders::value;
#include "nkquarnlibrary/NKFB.hpp"
#include "nkquarnlibrary/NKFBInstall.hpp"
#include "nkquarnlibrary/NKFBService.hpp"
#include "nkquarnlibrary/NKRegister.hpp"

void registerSocialModules(nk::ModuleLoader& loader) {
    loader.registerModule("NKConfig.NKFBConfig", value(&NKSocialConfig::facebook));
    loader.registerModule("NKConfig.NKRegisterConfig", value(&NKSocialConfig::registration));
    // NKFB hands over load where the other library rows hand over moduleValue, so here load itself
    // has to return the module's value.
    loader.registerModule("nkquarnlibrary.NKFB", value(&NKFB::load));
    loader.registerModule("nkquarnlibrary.NKFBService", value(&NKFBService::moduleValue));
    loader.registerModule("nkquarnlibrary.NKRegister", value(&NKRegister::moduleValue));
    loader.registerModule("nkquarnlibrary.NKFBInstall", value(&NKFBInstall::moduleValue));
}
