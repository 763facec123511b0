#include "Screens/ContentHome/ContentHome.hpp"

#include "Configs/FirstPlayLevelConfig.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/IntroLoan.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Text.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKGameLevelsManager.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"

namespace ContentHome {

using NKContentStack::ContentStack;
using nk::Table;
using nk::Value;

namespace {

constexpr const char* kSoft = "kCreditSoftCurrency";
constexpr const char* kHard = "kCreditHardCurrency";

nk::TablePtr firstLevel() {
    auto config = NKRequire::require(LevelsManagerConfig::kModulePath).asTable();
    return NKGameLevelsManager::Manager::create(config)->getLevelForIndex(1);
}

}  // namespace

nk::TablePtr prepareNextRun() {
    if (!NKSettings::read("firstPlay", Value(true)).truthy()) return firstLevel();
    if (NKTagsManager::getBoolean("SkipIntroLevel")) {
        NKCredits::setCredits(kSoft, Value(0));
        NKCredits::setCredits(kHard, Value(0));
        NKSettings::write("firstPlay", Value(false));
        return firstLevel();
    }
    IntroLoan::lend({{"kVehiclePlayer", 7}, {"kWeaponMachineGun", 7}, {"kSideWeaponDrones", 6}});
    return NKRequire::require(FirstPlayLevelConfig::kModulePath).asTable();
}

std::shared_ptr<PlaceholderHome> PlaceholderHome::create() {
    auto c = std::make_shared<PlaceholderHome>();
    const auto& s = NKScreenDimensions::screen();
    auto panel = nk::Rect::create(s.screenWidth, s.screenHeight);
    panel->setFillColor(nk::Color{0.243f, 0.337f, 0.403f, 1});
    panel->setPosition(s.centerX, s.centerY);
    c->insert(panel);
    nk::TextOptions caption;
    caption.text = "Home screen (placeholder)";
    caption.fontSize = 20;
    auto text = nk::Text::create(caption);
    text->setPosition(s.centerX, s.centerY - 40);
    c->insert(text);
    std::weak_ptr<PlaceholderHome> weak = c;
    c->playButton = ScreenParts::generalButton("Green", "PLAY", [weak] {
        if (auto home = weak.lock()) home->playButtonEvent();
    }, s.centerX, s.centerY + 40);
    c->insert(c->playButton);
    c->installLifecycle();
    return c;
}

void PlaceholderHome::onStart(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    Content::onStart(stack, rest);
    stack_ = stack;
    if (stack) {
        stack->pushContentAndStart(Constants::fadeFromBlackContentScriptFile,
                                   {nk::Value(nk::Table::record({{"fadeOutTime", 200}}))});
    }
    NKAudio::playSound(NKAudioConfig::sound("BGMMenu"));
}

void PlaceholderHome::onStop(const NKContentStack::ContentStackPtr& stack, const nk::Values& rest) {
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    stack_.reset();
    Content::onStop(stack, rest);
}

void PlaceholderHome::playButtonEvent() {
    if (active() != true || !stack_) return;
    deactivate();
    NKAudio::playSound(NKAudioConfig::sound("Button"));
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    // The run is prepared when the fade ends, after the home screen has stopped.
    ContentFade::leaveUnderFade(
        stack_, self(), Constants::fadeContentScriptFile, Table::record({{"fadeInTime", 200}, {"fadeOutTime", 0}}),
        Constants::gameContentScriptFile, [] { return Value(Table::record({{"level", prepareNextRun()}})); },
        [](nk::DisplayObject& home) { home.setVisible(false); });
}

nk::Value moduleValue() {
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule(
        [](ContentStack&, const nk::Values&) -> nk::DisplayObjectPtr { return PlaceholderHome::create(); });
}

}  // namespace ContentHome
