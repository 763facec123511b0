#pragma once
// The game's table of contents (module paths of screens and popups, resource
// groups), the physics factors of a run and the collision categories. Game
// and physics code use the typed constants; loading the module "Constants"
// defines the same names as globals for what looks them up by name.
#include <cstdint>

namespace Constants {

// ---- module-path roots ----
inline constexpr const char* screensPath = "Screens.";
inline constexpr const char* configsPath = "Configs.";

// ---- screens and popups: folder path and the content's module path ----
inline constexpr const char* homeContentPath = "Screens.ContentHome.";
inline constexpr const char* homeContentScriptFile = "Screens.ContentHome.ContentHome";
inline constexpr const char* settingsContentPath = "Screens.ContentSettings.";
inline constexpr const char* settingsContentScriptFile = "Screens.ContentSettings.ContentSettings";
inline constexpr const char* mapContentPath = "Screens.ContentMap.";
inline constexpr const char* mapContentScriptFile = "Screens.ContentMap.ContentMap";
inline constexpr const char* hangarContentPath = "Screens.ContentHangar.";
inline constexpr const char* hangarContentScriptFile = "Screens.ContentHangar.ContentHangar";
inline constexpr const char* preGameContentPath = "Screens.ContentPreGame.";
inline constexpr const char* preGameContentScriptFile = "Screens.ContentPreGame.ContentPreGame";
inline constexpr const char* gameContentPath = "Screens.ContentGame.";
inline constexpr const char* gameContentScriptFile = "Screens.ContentGame.Game";
inline constexpr const char* gameOverContentPath = "Screens.ContentGameOver.";
inline constexpr const char* gameOverContentScriptFile = "Screens.ContentGameOver.ContentGameOver";
inline constexpr const char* tutorialContentPath = "Screens.ContentTutorial.";
inline constexpr const char* tutorialContentScriptFile = "Screens.ContentTutorial.ContentTutorial";
inline constexpr const char* fadeContentPath = "Screens.ContentFade.";
inline constexpr const char* fadeContentScriptFile = "Screens.ContentFade.ContentFade";
inline constexpr const char* fadeToBlackContentScriptFile = "Screens.ContentFade.ContentFadeToBlack";
inline constexpr const char* fadeFromBlackContentScriptFile = "Screens.ContentFade.ContentFadeFromBlack";
inline constexpr const char* popupBottomPath = "Screens.PopupBottom.";
inline constexpr const char* popupBottomScriptFile = "Screens.PopupBottom.PopupBottom";
inline constexpr const char* popupLevelLockedPath = "Screens.PopupLevelLocked.";
inline constexpr const char* popupLevelLockedScriptFile = "Screens.PopupLevelLocked.PopupLevelLocked";
inline constexpr const char* popupRevivePath = "Screens.PopupRevive.";
inline constexpr const char* popupReviveScriptFile = "Screens.PopupRevive.PopupRevive";
inline constexpr const char* popupMissingCreditPath = "Screens.PopupMissingCredit.";
inline constexpr const char* popupMissingCreditScriptFile = "Screens.PopupMissingCredit.PopupMissingCredit";
inline constexpr const char* popupPausePath = "Screens.PopupPause.";
inline constexpr const char* popupPauseScriptFile = "Screens.PopupPause.PopupPause";
inline constexpr const char* popupDailyRewardPath = "Screens.PopupDailyReward.";
inline constexpr const char* popupDailyRewardScriptFile = "Screens.PopupDailyReward.PopupDailyReward";
inline constexpr const char* popupShopPath = "Screens.PopupShop.";
inline constexpr const char* popupShopScriptFile = "Screens.PopupShop.PopupShop";

// ---- resources: descriptor module-path prefixes and file folders ----
inline constexpr const char* resourcesPath = "assets.";
inline constexpr const char* resourcesFolder = "assets/";
inline constexpr const char* generalResourcesPath = "assets.General.";
inline constexpr const char* generalResourcesFolder = "assets/General/";
inline constexpr const char* soundsResourcesFolder = "assets/Sounds/";
inline constexpr const char* homeContentResourcesPath = "assets.ContentHome.";
inline constexpr const char* homeContentResourcesFolder = "assets/ContentHome/";
inline constexpr const char* settingsContentResourcesPath = "assets.ContentSettings.";
inline constexpr const char* settingsContentResourcesFolder = "assets/ContentSettings/";
inline constexpr const char* mapContentResourcesPath = "assets.ContentMap.";
inline constexpr const char* mapContentResourcesFolder = "assets/ContentMap/";
inline constexpr const char* hangarContentResourcesPath = "assets.ContentHangar.";
inline constexpr const char* hangarContentResourcesFolder = "assets/ContentHangar/";
// The game run's resource group is "ScreenGame", not "ContentGame".
inline constexpr const char* gameScreenResourcesPath = "assets.ScreenGame.";
inline constexpr const char* gameScreenResourcesFolder = "assets/ScreenGame/";
inline constexpr const char* gameOverContentResourcesPath = "assets.ContentGameOver.";
inline constexpr const char* gameOverContentResourcesFolder = "assets/ContentGameOver/";
inline constexpr const char* tutorialContentResourcesPath = "assets.ContentTutorial.";
inline constexpr const char* tutorialContentResourcesFolder = "assets/ContentTutorial/";
inline constexpr const char* popupMissingCreditResourcesPath = "assets.PopupMissingCredit.";
inline constexpr const char* popupMissingCreditResourcesFolder = "assets/PopupMissingCredit/";
inline constexpr const char* popupDailyRewardResourcesPath = "assets.PopupDailyReward.";
inline constexpr const char* popupDailyRewardResourcesFolder = "assets/PopupDailyReward/";
inline constexpr const char* popupShopResourcesPath = "assets.PopupShop.";
inline constexpr const char* popupShopResourcesFolder = "assets/PopupShop/";

// ---- physics factors of a run ----
inline constexpr double kGravity = 9.8;                 // in metres per second squared, downwards
inline constexpr double kPhysicsDensityFactor = 900;    // total mass of a vehicle's body
inline constexpr double kPhysicsVelocityFactor = 6.5;   // screen speed / physics velocity
inline constexpr double kPhysicsTimeFactor = 0.2;       // factor on a thrown pickup's flight time

// ---- collision categories: single bits of a body's category and mask ----
inline constexpr std::uint16_t kMaskDespawner = 1u << 0;
inline constexpr std::uint16_t kMaskWall = 1u << 1;
inline constexpr std::uint16_t kMaskObstacle = 1u << 2;
inline constexpr std::uint16_t kMaskHero = 1u << 3;
inline constexpr std::uint16_t kMaskEnemy = 1u << 4;
inline constexpr std::uint16_t kMaskHeroBullet = 1u << 5;
inline constexpr std::uint16_t kMaskEnemyBullet = 1u << 6;
inline constexpr std::uint16_t kMaskPickup = 1u << 7;
inline constexpr std::uint16_t kMaskMagnet = 1u << 8;
// Bit 15, not the next free bit: used with a mask of 0 for bodies that collide with nothing.
inline constexpr std::uint16_t kMaskNoCollision = 1u << 15;

// Defines every constant above as a global of the current runtime.
void defineGlobals();

}  // namespace Constants
