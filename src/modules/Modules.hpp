#pragma once
// The one explicit list of compiled-in modules, by dotted path. Each area of
// the system registers its modules in src/modules/<Area>.cpp.
namespace nk {
class ModuleLoader;
}

void registerModules(nk::ModuleLoader& loader);

void registerNativePlugins(nk::ModuleLoader& loader);  // the platform's plugin stand-ins a services scenario leaves in
void registerFoundationModules(nk::ModuleLoader& loader);  // Constants, NKUtil, NKTable, NKString, NKMath, NKTableProxy and the other small utilities
void registerKernelModules(nk::ModuleLoader& loader);  // state machine, notification center, timers, transitions, game objects
void registerDisplayModules(nk::ModuleLoader& loader);  // screen dimensions, device flags, image-sheet utilities
void registerPersistenceModules(nk::ModuleLoader& loader);  // table files, settings, versioning, alarms, clocks, async data
void registerAssetsModules(nk::ModuleLoader& loader);  // sprite-sheet descriptors and other data modules
void registerPhysicsModules(nk::ModuleLoader& loader);  // the physics shape table
void registerTextsModules(nk::ModuleLoader& loader);  // bitmap fonts, text factories, legacy constructors
void registerButtonsModules(nk::ModuleLoader& loader);  // push button, state button, widget core
void registerInputsModules(nk::ModuleLoader& loader);  // gestures, swipe, touch control
void registerContentsModules(nk::ModuleLoader& loader);  // content stack, default content, back keys, touch locker
void registerStyleModules(nk::ModuleLoader& loader);  // style-sheet builder, palette, general stylesheet, fades, loading content
void registerTweensModules(nk::ModuleLoader& loader);  // tween engine, easings, colour transition, bars and lists, audio
void registerStartupModules(nk::ModuleLoader& loader);  // config, NKConfig, NKLibrary, NK, main and the start-up services
void registerAdNetworkModules(nk::ModuleLoader& loader);  // native view coordinates, the ad-network wrappers, the older interstitial modules
void registerSocialModules(nk::ModuleLoader& loader);  // the social-network client, its data service, install report and configuration
void registerPeripheryModules(nk::ModuleLoader& loader);  // entity mixin, logging, inter-app data, level editor, scene loading
void registerEconomyModules(nk::ModuleLoader& loader);  // credits, product catalogue, shop, store layer, upgrades
void registerProgressModules(nk::ModuleLoader& loader);  // tunables, high scores, level progress
void registerSavedDataModules(nk::ModuleLoader& loader);  // record persistence, saved games, player level, item catalogue and parts
void registerRunModules(nk::ModuleLoader& loader);  // the run's per-asset tables, spawn and level data, utilities
void registerSkeletonModules(nk::ModuleLoader& loader);  // skeleton display adapter, skeleton object, skeleton buttons
void registerHudModules(nk::ModuleLoader& loader);  // the particle loader, the HUD and its effects
void registerMetersModules(nk::ModuleLoader& loader);  // chronometer, animated label
void registerGalleryModules(nk::ModuleLoader& loader);  // the controls gallery, its tabs and demo pop-up
void registerPagesModules(nk::ModuleLoader& loader);  // scroll pages, their model and controllers, the map scroll
void registerScreensModules(nk::ModuleLoader& loader);  // popup base, backdrop, pause, revive, missing credit, debriefing, the game content
void registerOldModules(nk::ModuleLoader& loader);  // earlier module versions of the library's old folder
void registerEngagementModules(nk::ModuleLoader& loader);  // interaction rules, feedback and rating prompts, mail
