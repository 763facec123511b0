/*
 * Runs the registration function of every area against one shared loader, native plugins first and
 * the library's modules after them. The plugin step asks the runtime's service scenario which
 * plugins are present at the moment it is called, so the runtime and its scenario must be set up
 * before registerModules; a later change to the scenario does not alter what was registered.
 */
#include "modules/Modules.hpp"

void registerModules(nk::ModuleLoader& loader) {
    registerNativePlugins(loader);
    registerFoundationModules(loader);
    registerKernelModules(loader);
    registerDisplayModules(loader);
    registerPersistenceModules(loader);
    registerAssetsModules(loader);
    registerPhysicsModules(loader);
    registerTextsModules(loader);
    registerButtonsModules(loader);
    registerInputsModules(loader);
    registerContentsModules(loader);
    registerStyleModules(loader);
    registerTweensModules(loader);
    registerStartupModules(loader);
    registerAdNetworkModules(loader);
    registerSocialModules(loader);
    registerPeripheryModules(loader);
    registerEconomyModules(loader);
    registerProgressModules(loader);
    registerSavedDataModules(loader);
    registerSkeletonModules(loader);
    registerRunModules(loader);
    registerHudModules(loader);
    registerMetersModules(loader);
    registerGalleryModules(loader);
    registerPagesModules(loader);
    registerScreensModules(loader);
    registerOldModules(loader);
    registerEngagementModules(loader);
}
