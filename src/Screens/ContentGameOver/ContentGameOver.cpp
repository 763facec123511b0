#include "Screens/ContentGameOver/ContentGameOver.hpp"

#include "Configs/ConfigTexts.hpp"
#include "Constants.hpp"
#include "GeneralStylesheet.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentFade/ContentFade.hpp"
#include "Screens/IntroLoan.hpp"
#include "Screens/MenuCounters.hpp"
#include "Screens/ItemUpgrades.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace ContentGameOver {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

// Medal name of the run and of the saved record, its caption and its frame, in the panel's order.
struct Medal {
    const char* key;
    const char* caption;
    const char* frame;
};
constexpr Medal kMedals[] = {{"bosses", "Defeat The Boss", "medal_boss_big"},
                             {"survivors", "Rescue All Survivors", "medal_survivors_big"},
                             {"enemies", "Destroy All Enemies", "medal_enemies_big"}};

// The run's figures and the saved best score, whatever the saved file held.
std::string number(const Value& v) { return std::to_string(nk::clampedInteger<long long>(v.asNumber(0))); }

nk::DisplayObjectPtr panelImage(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::gameOverContentResourcesFolder, Constants::gameOverContentResourcesPath,
                                   "ContentGameOver-sheet", frame, x, y);
}

}  // namespace

std::shared_ptr<GameOver> GameOver::create(const Value& given) {
    auto g = std::make_shared<GameOver>();
    g->params = given.isTable() ? given.asTable() : Table::make();
    g->build();
    g->installLifecycle();
    return g;
}

void GameOver::build() {
    const auto& s = NKScreenDimensions::screen();
    enterUnderFade();
    auto back = nk::Rect::create(s.screenWidth, s.screenHeight);
    back->setFillColor(nk::Color{0.184f, 0.254f, 0.301f, 1});
    back->setPosition(s.centerX, s.centerY);
    insert(back);

    const Value& p = Value(params);
    Value previous = p["previousHighScore"], current = p["currentHighScore"];
    newBestScore = previous.asNumber() < current.asNumber();
    bool won = p["won"].asBool();
    // The title keeps to the left of the currency counters, off the screen's corner.
    title = ScreenParts::text({won ? "Mission Successful!" : "Mission Failed!", 26, "Orange", s.screenLeft + 152,
                               s.screenTop + 26, true, 232, "left"});
    insert(title);

    double x = s.centerX - 40, y = s.centerY;
    const std::pair<const char*, const char*> bonuses[] = {
        {"Enemy Kill Bonus:", "enemies"}, {"Boss Bonus:", "bosses"}, {"Rescue Bonus:", "survivors"}};
    double row = y - 88;
    for (const auto& [name, key] : bonuses) {
        insert(ScreenParts::text({name, 19, "Cream", x - 40, row, false, 220, "left"}));
        insert(ScreenParts::text({number(p["scores"][key]), 19, "Cream", x + 100, row, false, 60, "right"}));
        row += 24;
    }
    // The total starts right of its label, so a long one cannot run into it; the
    // best-score lines share one right edge and keep to one line each.
    insert(ScreenParts::text({"Score:", 30, "Cream", x - 56, y + 2, true}));
    insert(ScreenParts::text({number(p["totalScore"]), 30, "Yellow", x + 76, y + 2, true, 140, "left"}));
    insert(ScreenParts::text({"Best: " + number(previous), 19, "Cream", x - 40, y + 32, false, 200, "right"}));
    if (newBestScore) insert(ScreenParts::text({"New best score!", 19, "Yellow", x - 40, y + 54, false, 200, "right"}));

    // The medals stand in a column on the right, the boss medal on top.
    double medalY = y - 84;
    for (const auto& medal : kMedals) {
        bool earned = p["medals"][medal.key].asBool() || p["level"]["savedInfos"]["medals"][medal.key].asBool();
        if (auto image = panelImage(earned ? medal.frame : "medal_big_off", s.screenRight - 60, medalY)) {
            image->setScale(0.5, 0.5);
            insert(image);
        }
        insert(ScreenParts::text({medal.caption, 13, "Cream", s.screenRight - 60, medalY + 28, false, 120, "center"}));
        medalY += 68;
    }

    // The screen's own controls go with it: they call it plainly.
    auto on = [this](void (GameOver::*event)()) { return [this, event] { (this->*event)(); }; };
    continueButton = ScreenParts::generalButton("Green", "CONTINUE", on(&GameOver::continueButtonEvent),
                                                s.screenRight - 96, s.screenBottom - 34, 24);
    insert(continueButton);

    auto broadcasts = Table::record({{"pause", kPauseObjects}, {"resume", kResumeObjects}, {"stop", kStopObjects}});
    counters = MenuCounters::insert(*this, broadcasts, on(&GameOver::softCurrencyButtonEvent),
                                    on(&GameOver::hardCurrencyButtonEvent));
}

void GameOver::saveMedals() {
    Value saved = Value(params)["level"]["savedInfos"];
    if (!saved.isTable()) return;
    Value medals = saved["medals"];
    if (!medals.isTable()) {
        medals = Value(Table::make());
        saved.asTable()->set("medals", medals);
    }
    Value won = Value(params)["medals"];
    bool newBossMedal = won["bosses"].asBool() && !medals["bosses"].asBool();
    for (const auto& medal : kMedals) {
        if (won[medal.key].asBool()) medals.asTable()->set(medal.key, true);
    }
    if (!newBossMedal) return;
    Value names = NKRequire::require(ConfigTexts::kModulePath)["itemNames"];
    Value items = nk::rt().global("GameItemsData")["allItems"];
    if (!items.isTable()) return;
    for (const auto& [id, item] : items.asTable()->entries()) {
        Value name = names[id][1];
        NKAnalytics::sendEventHit("UpgradeStatus", "Won Boss Medal with", Value(name.asString(id.asString(""))),
                                  Value(ItemUpgrades::levelOf(id.asString(""))));
    }
}

void GameOver::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Screen::onStart(stack, rest);
    NKAudio::playSound(NKAudioConfig::sound("BGMMenu"));
    if (NKSettings::read("firstPlay", Value(true)).truthy()) {
        firstPlay = true;
        NKSettings::write("firstPlay", Value(false), true);
        IntroLoan::end();
    } else {
        saveMedals();
    }
    // A saving write: it also stores the first-play mark and the medals.
    NKSettings::write("playCount", Value(NKSettings::read("playCount", Value(0)).asNumber() + 1));
    // After the first play's reset, so the counters show what is left.
    counters.start();
}

void GameOver::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    counters.stop();
    Screen::onStop(stack, rest);
}

void GameOver::continueButtonEvent() {
    if (active() != true || !contentStack()) return;
    NKTouchLocker::lockLocalTouch(*this, NKContentStack::kTouchLockMargin);
    NKAudio::playSound(NKAudioConfig::sound("Button"));
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    leaveUnderFade(Constants::homeContentScriptFile);
}

void GameOver::softCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditSoftCurrency");
}

void GameOver::hardCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditHardCurrency");
}

nk::Value moduleValue() {
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return GameOver::create(nk::arg(args, 0));
    });
}

}  // namespace ContentGameOver
