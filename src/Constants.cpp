/*
 * Publishes the typed constants as globals of the current runtime, each under its own C++ name, so
 * that code which looks names up as text gets the values compiled code uses.
 */
#include "Constants.hpp"

#include "engine/core/Runtime.hpp"

namespace Constants {

// The list is kept by hand: a constant added to the header stays unknown to lookups by name until
// it gets a line here. The values are compile-time constants, so a second call sets the same ones
// again.
void defineGlobals() {
    // The name is passed as text beside the constant, so the compiler cannot notice when the two
    // differ; a misspelt name would define another global.
    auto g = [](const char* name, const nk::Value& value) { nk::rt().setGlobal(name, value); };
    g("screensPath", screensPath);
    g("configsPath", configsPath);
    // A folder path ends in a dot, so a module name can be appended directly:
    // "Screens.ContentHome." and "ContentHome" give the script path of the next line.
    g("homeContentPath", homeContentPath);
    g("homeContentScriptFile", homeContentScriptFile);
    g("settingsContentPath", settingsContentPath);
    g("settingsContentScriptFile", settingsContentScriptFile);
    g("mapContentPath", mapContentPath);
    g("mapContentScriptFile", mapContentScriptFile);
    g("hangarContentPath", hangarContentPath);
    g("hangarContentScriptFile", hangarContentScriptFile);
    g("preGameContentPath", preGameContentPath);
    g("preGameContentScriptFile", preGameContentScriptFile);
    g("gameContentPath", gameContentPath);
    g("gameContentScriptFile", gameContentScriptFile);
    g("gameOverContentPath", gameOverContentPath);
    g("gameOverContentScriptFile", gameOverContentScriptFile);
    g("tutorialContentPath", tutorialContentPath);
    g("tutorialContentScriptFile", tutorialContentScriptFile);
    g("fadeContentPath", fadeContentPath);
    // Three scripts share the one fade folder path, unlike the screens above with one script each.
    g("fadeContentScriptFile", fadeContentScriptFile);
    g("fadeToBlackContentScriptFile", fadeToBlackContentScriptFile);
    g("fadeFromBlackContentScriptFile", fadeFromBlackContentScriptFile);
    g("popupBottomPath", popupBottomPath);
    g("popupBottomScriptFile", popupBottomScriptFile);
    g("popupLevelLockedPath", popupLevelLockedPath);
    g("popupLevelLockedScriptFile", popupLevelLockedScriptFile);
    g("popupRevivePath", popupRevivePath);
    g("popupReviveScriptFile", popupReviveScriptFile);
    g("popupMissingCreditPath", popupMissingCreditPath);
    g("popupMissingCreditScriptFile", popupMissingCreditScriptFile);
    g("popupPausePath", popupPausePath);
    g("popupPauseScriptFile", popupPauseScriptFile);
    g("popupDailyRewardPath", popupDailyRewardPath);
    g("popupDailyRewardScriptFile", popupDailyRewardScriptFile);
    g("popupShopPath", popupShopPath);
    g("popupShopScriptFile", popupShopScriptFile);
    // Resource groups come as a dotted prefix for module paths and a slashed one for files; sounds
    // have the file folder only.
    g("resourcesPath", resourcesPath);
    g("resourcesFolder", resourcesFolder);
    g("generalResourcesPath", generalResourcesPath);
    g("generalResourcesFolder", generalResourcesFolder);
    g("soundsResourcesFolder", soundsResourcesFolder);
    g("homeContentResourcesPath", homeContentResourcesPath);
    g("homeContentResourcesFolder", homeContentResourcesFolder);
    g("settingsContentResourcesPath", settingsContentResourcesPath);
    g("settingsContentResourcesFolder", settingsContentResourcesFolder);
    g("mapContentResourcesPath", mapContentResourcesPath);
    g("mapContentResourcesFolder", mapContentResourcesFolder);
    g("hangarContentResourcesPath", hangarContentResourcesPath);
    g("hangarContentResourcesFolder", hangarContentResourcesFolder);
    g("gameScreenResourcesPath", gameScreenResourcesPath);
    g("gameScreenResourcesFolder", gameScreenResourcesFolder);
    g("gameOverContentResourcesPath", gameOverContentResourcesPath);
    g("gameOverContentResourcesFolder", gameOverContentResourcesFolder);
    g("tutorialContentResourcesPath", tutorialContentResourcesPath);
    g("tutorialContentResourcesFolder", tutorialContentResourcesFolder);
    g("popupMissingCreditResourcesPath", popupMissingCreditResourcesPath);
    g("popupMissingCreditResourcesFolder", popupMissingCreditResourcesFolder);
    g("popupDailyRewardResourcesPath", popupDailyRewardResourcesPath);
    g("popupDailyRewardResourcesFolder", popupDailyRewardResourcesFolder);
    g("popupShopResourcesPath", popupShopResourcesPath);
    g("popupShopResourcesFolder", popupShopResourcesFolder);
    g("kGravity", kGravity);
    g("kPhysicsDensityFactor", kPhysicsDensityFactor);
    g("kPhysicsVelocityFactor", kPhysicsVelocityFactor);
    g("kPhysicsTimeFactor", kPhysicsTimeFactor);
    // Each category is a single bit, so a mask can join several by OR: hero 8 and enemy 16 give
    // 24.
    g("kMaskDespawner", kMaskDespawner);
    g("kMaskWall", kMaskWall);
    g("kMaskObstacle", kMaskObstacle);
    g("kMaskHero", kMaskHero);
    g("kMaskEnemy", kMaskEnemy);
    g("kMaskHeroBullet", kMaskHeroBullet);
    g("kMaskEnemyBullet", kMaskEnemyBullet);
    g("kMaskPickup", kMaskPickup);
    g("kMaskMagnet", kMaskMagnet);
    // Bit 15 is 32768, which fits the unsigned 16-bit type but would not fit a signed one.
    g("kMaskNoCollision", kMaskNoCollision);
}

}  // namespace Constants
