/*
 * Chooses what a start from the home leads to, by the saved "firstPlay" setting. A later play goes
 * under a fade to the map. A first play goes to the tutorial, which is handed a callback that
 * prepares the economy, picks the level record and pushes the game. The setting is read again when
 * that callback runs, so the preparation follows its value at that moment.
 */
#include "Screens/ContentHome/HomeStart.hpp"

#include "Configs/FirstPlayLevelConfig.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "engine/core/Scope.hpp"
#include "Screens/IntroLoan.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace ContentHome {

using nk::Table;
using nk::Value;

namespace {

constexpr const char* kSoft = "kCreditSoftCurrency";
constexpr const char* kHard = "kCreditHardCurrency";

nk::TablePtr firstLevel() {
    auto config = NKRequire::require(LevelsManagerConfig::kModulePath).asTable();
    return NKGameLevelsManager::Manager::create(config)->getLevelForIndex(1);
}

// The default of true makes a player with no saved setting a first player.
bool isFirstPlay() { return NKSettings::read("firstPlay", Value(true)).truthy(); }

}  // namespace

nk::TablePtr prepareNextRun() {
    if (!isFirstPlay()) return firstLevel();
    // The skip clears the setting itself, so the next start from the home takes the map's road.
    // The loan below leaves the setting as it is.
    if (NKTagsManager::getBoolean("SkipIntroLevel")) {
        NKCredits::setCredits(kSoft, Value(0));
        NKCredits::setCredits(kHard, Value(0));
        NKSettings::write("firstPlay", Value(false));
        return firstLevel();
    }
    // These levels count from 0: 7 is the eighth level and 6 the seventh.
    IntroLoan::lend({{"kVehiclePlayer", 7}, {"kWeaponMachineGun", 7}, {"kSideWeaponDrones", 6}});
    return NKRequire::require(FirstPlayLevelConfig::kModulePath).asTable();
}

void startFirstPlay(NKContentStack::ContentStack& stack) {
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    nk::TablePtr level = prepareNextRun();
    // Only the intro's record has no index.
    if (level && level->get("index").isNil()) NKAnalytics::setScreenName("Intro Level");
    stack.pushContentAndStart(Value(Constants::gameContentScriptFile), {Value(Table::record({{"level", level}}))});
}

void leaveForPlay(const NKContentStack::ContentStackPtr& stack, const nk::DisplayObjectPtr& home) {
    auto fade = Table::record({{"fadeInTime", 200}, {"fadeOutTime", 0}});
    auto hide = [](nk::DisplayObject& shown) { shown.setVisible(false); };
    if (!isFirstPlay()) {
        ContentFade::leaveUnderFade(stack, home, Constants::fadeContentScriptFile, fade, Constants::mapContentScriptFile,
                                    {}, hide);
        return;
    }
    // The callback is kept by the tutorial, which lies on the stack.
    auto begin = nk::whileAlive(stack, [](NKContentStack::ContentStack& s) { startFirstPlay(s); });
    // A function that builds the parameters, not the parameters themselves: the callback record is
    // made when the fade asks for it.
    auto tutorialParams = [begin] {
        auto start = nk::makeFunction([begin](const nk::Values&) {
            begin();
            return nk::Values{};
        }, "startFirstPlay");
        return Value(Table::record({{"callback", start}}));
    };
    ContentFade::leaveUnderFade(stack, home, Constants::fadeContentScriptFile, fade, Constants::tutorialContentScriptFile,
                                tutorialParams, hide);
}

}  // namespace ContentHome
