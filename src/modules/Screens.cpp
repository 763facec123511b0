// Modules of the game flow's screens and popups: the popup base, the dimming
// backdrop, the currency counter, the pause, revive, missing-credit and shop
// popups (with the shop's pack data and stylesheet), the level map, the
// hangar, the briefing (each with its stylesheet and constants), the debriefing,
// the tutorial (with its pages and stylesheet), the level-locked and
// daily-reward popups, the home and the options (with their stylesheets and
// the options' constants).
#include "Constants.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/ContentHangar/ContentHangar.hpp"
#include "Screens/ContentHome/ContentHome.hpp"
#include "Screens/ContentHome/ContentHomeStylesheet.hpp"
#include "Screens/ContentSettings/ContentSettings.hpp"
#include "Screens/ContentSettings/ContentSettingsConstants.hpp"
#include "Screens/ContentSettings/ContentSettingsStylesheet.hpp"
#include "Screens/ContentHangar/ContentHangarConstants.hpp"
#include "Screens/ContentHangar/ContentHangarStylesheet.hpp"
#include "Screens/ContentMap/ContentMap.hpp"
#include "Screens/ContentMap/ContentMapConstants.hpp"
#include "Screens/ContentMap/ContentMapStylesheet.hpp"
#include "Screens/ContentPreGame/ContentPreGame.hpp"
#include "Screens/ContentPreGame/ContentPreGameConstants.hpp"
#include "Screens/ContentPreGame/ContentPreGameStylesheet.hpp"
#include "Screens/ContentTutorial/ContentTutorial.hpp"
#include "Screens/ContentTutorial/ContentTutorialData.hpp"
#include "Screens/ContentTutorial/ContentTutorialStylesheet.hpp"
#include "Screens/CreditButton.hpp"
#include "Screens/PopupBase.hpp"
#include "Screens/PopupBottom/PopupBottom.hpp"
#include "Screens/PopupDailyReward/PopupDailyReward.hpp"
#include "Screens/PopupDailyReward/PopupDailyRewardStylesheet.hpp"
#include "Screens/PopupLevelLocked/PopupLevelLocked.hpp"
#include "Screens/PopupLevelLocked/PopupLevelLockedStylesheet.hpp"
#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "Screens/PopupPause/PopupPauseStylesheet.hpp"
#include "Screens/PopupRevive/PopupRevive.hpp"
#include "Screens/PopupRevive/PopupReviveStylesheet.hpp"
#include "Screens/PopupShop/PopupShop.hpp"
#include "Screens/PopupShop/PopupShopHardCurrencyData.hpp"
#include "Screens/PopupShop/PopupShopSoftCurrencyData.hpp"
#include "Screens/PopupShop/PopupShopStylesheet.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

// Two sources of paths are used here. The content screens and the concrete popups take theirs from
// Constants, while the popup base, the currency counter and the stylesheet, data and constants
// modules use the kModulePath of their own class. The rows share one lambda form: it ignores the
// string argument, captures nothing and asks the class for its moduleValue when it is called.
void registerScreensModules(nk::ModuleLoader& loader) {
    // Standing first does not load the base first: the row only names its loader, and no row in
    // this function requires PopupBase on behalf of a popup.
    loader.registerModule(PopupBase::kModulePath, [](const std::string&) { return PopupBase::moduleValue(); });
    // PopupBottom is the dimming backdrop. Its path comes from Constants and its value from the
    // class, so renaming the class leaves the path as it was, and changing the constant moves the
    // registration with it.
    loader.registerModule(Constants::popupBottomScriptFile, [](const std::string&) { return PopupBottom::moduleValue(); });
    loader.registerModule(Constants::popupPauseScriptFile, [](const std::string&) { return PopupPause::moduleValue(); });
    // The stylesheet is a module with its own path, so it can be asked for without naming the
    // popup. The popup's loader above does not require it either.
    loader.registerModule(PopupPauseStylesheet::kModulePath,
                          [](const std::string&) { return PopupPauseStylesheet::moduleValue(); });
    loader.registerModule(Constants::popupReviveScriptFile, [](const std::string&) { return PopupRevive::moduleValue(); });
    loader.registerModule(PopupReviveStylesheet::kModulePath,
                          [](const std::string&) { return PopupReviveStylesheet::moduleValue(); });
    // This popup has a single row, with no stylesheet module beside it, unlike the pause, revive
    // and shop popups.
    loader.registerModule(Constants::popupMissingCreditScriptFile,
                          [](const std::string&) { return PopupMissingCredit::moduleValue(); });
    // The shop is spread over four modules: the popup, its stylesheet and two sets of pack data. A
    // change to a path concerns just the one row that uses it.
    loader.registerModule(Constants::popupShopScriptFile, [](const std::string&) { return PopupShop::moduleValue(); });
    loader.registerModule(PopupShopStylesheet::kModulePath,
                          [](const std::string&) { return PopupShopStylesheet::moduleValue(); });
    // The soft-currency and hard-currency packs are separate modules with separate paths, so one
    // set can be asked for without the other.
    loader.registerModule(PopupShopSoftCurrencyData::kModulePath,
                          [](const std::string&) { return PopupShopSoftCurrencyData::moduleValue(); });
    loader.registerModule(PopupShopHardCurrencyData::kModulePath,
                          [](const std::string&) { return PopupShopHardCurrencyData::moduleValue(); });
    // This is the currency counter. It is a part used on its own rather than a popup, and it
    // carries its own kModulePath.
    loader.registerModule(CreditButton::kModulePath, [](const std::string&) { return CreditButton::moduleValue(); });
    // Game is the one class of this function that lives in the ContentGame namespace. The objects
    // that share the namespace, such as Vehicle and Bullet, are registered by registerRunModules.
    loader.registerModule(Constants::gameContentScriptFile,
                          [](const std::string&) { return ContentGame::Game::moduleValue(); });
    // The debriefing is ContentGameOver. It has no stylesheet or constants row here.
    loader.registerModule(Constants::gameOverContentScriptFile,
                          [](const std::string&) { return ContentGameOver::moduleValue(); });
    // The map sets the pattern that the hangar, the briefing and the options follow: one row for
    // the screen, one for its constants and one for its stylesheet. The screen's path comes from
    // Constants, the other two from their own classes.
    loader.registerModule(Constants::mapContentScriptFile, [](const std::string&) { return ContentMap::moduleValue(); });
    loader.registerModule(ContentMapConstants::kModulePath,
                          [](const std::string&) { return ContentMapConstants::moduleValue(); });
    loader.registerModule(ContentMapStylesheet::kModulePath,
                          [](const std::string&) { return ContentMapStylesheet::moduleValue(); });
    loader.registerModule(Constants::hangarContentScriptFile,
                          [](const std::string&) { return ContentHangar::moduleValue(); });
    // ContentHangarConstants is itself a module that can be loaded by path, whereas Constants is
    // used in this function just as the C++ source of path names.
    loader.registerModule(ContentHangarConstants::kModulePath,
                          [](const std::string&) { return ContentHangarConstants::moduleValue(); });
    loader.registerModule(ContentHangarStylesheet::kModulePath,
                          [](const std::string&) { return ContentHangarStylesheet::moduleValue(); });
    // The briefing goes by the name ContentPreGame in the code, both in the class and in the path
    // constant.
    loader.registerModule(Constants::preGameContentScriptFile,
                          [](const std::string&) { return ContentPreGame::moduleValue(); });
    loader.registerModule(ContentPreGameConstants::kModulePath,
                          [](const std::string&) { return ContentPreGameConstants::moduleValue(); });
    loader.registerModule(ContentPreGameStylesheet::kModulePath,
                          [](const std::string&) { return ContentPreGameStylesheet::moduleValue(); });
    loader.registerModule(Constants::tutorialContentScriptFile,
                          [](const std::string&) { return ContentTutorial::moduleValue(); });
    // The tutorial's pages are held in a data module, which stands where the map and the hangar
    // have a constants module.
    loader.registerModule(ContentTutorialData::kModulePath,
                          [](const std::string&) { return ContentTutorialData::moduleValue(); });
    loader.registerModule(ContentTutorialStylesheet::kModulePath,
                          [](const std::string&) { return ContentTutorialStylesheet::moduleValue(); });
    // The level-locked and daily-reward popups follow the pause popup's pattern: the popup under a
    // path from Constants, its stylesheet under its own path.
    loader.registerModule(Constants::popupLevelLockedScriptFile,
                          [](const std::string&) { return PopupLevelLocked::moduleValue(); });
    loader.registerModule(PopupLevelLockedStylesheet::kModulePath,
                          [](const std::string&) { return PopupLevelLockedStylesheet::moduleValue(); });
    loader.registerModule(Constants::popupDailyRewardScriptFile,
                          [](const std::string&) { return PopupDailyReward::moduleValue(); });
    loader.registerModule(PopupDailyRewardStylesheet::kModulePath,
                          [](const std::string&) { return PopupDailyRewardStylesheet::moduleValue(); });
    // The home screen has a stylesheet but no constants module, so it takes two rows where the
    // options take three.
    loader.registerModule(Constants::homeContentScriptFile, [](const std::string&) { return ContentHome::moduleValue(); });
    loader.registerModule(ContentHomeStylesheet::kModulePath,
                          [](const std::string&) { return ContentHomeStylesheet::moduleValue(); });
    // The options screen is called ContentSettings in the code; its constants and stylesheet
    // follow under paths of their own.
    loader.registerModule(Constants::settingsContentScriptFile,
                          [](const std::string&) { return ContentSettings::moduleValue(); });
    loader.registerModule(ContentSettingsConstants::kModulePath,
                          [](const std::string&) { return ContentSettingsConstants::moduleValue(); });
    loader.registerModule(ContentSettingsStylesheet::kModulePath,
                          [](const std::string&) { return ContentSettingsStylesheet::moduleValue(); });
}
