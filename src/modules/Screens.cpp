// Modules of the game flow's screens and popups: the popup base, the dimming
// backdrop, the pause, revive and missing-credit popups and the debriefing.
#include "Constants.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/PopupBase.hpp"
#include "Screens/PopupBottom/PopupBottom.hpp"
#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "Screens/PopupRevive/PopupRevive.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"

void registerScreensModules(nk::ModuleLoader& loader) {
    loader.registerModule(PopupBase::kModulePath, [](const std::string&) { return PopupBase::moduleValue(); });
    loader.registerModule(Constants::popupBottomScriptFile, [](const std::string&) { return PopupBottom::moduleValue(); });
    loader.registerModule(Constants::popupPauseScriptFile, [](const std::string&) { return PopupPause::moduleValue(); });
    loader.registerModule(Constants::popupReviveScriptFile, [](const std::string&) { return PopupRevive::moduleValue(); });
    loader.registerModule(Constants::popupMissingCreditScriptFile,
                          [](const std::string&) { return PopupMissingCredit::moduleValue(); });
    loader.registerModule(Constants::gameContentScriptFile,
                          [](const std::string&) { return ContentGame::Game::moduleValue(); });
    loader.registerModule(Constants::gameOverContentScriptFile,
                          [](const std::string&) { return ContentGameOver::moduleValue(); });
}
