#include "Screens/ContentPreGame/ContentPreGame.hpp"

#include <cstdio>

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentPreGame/ContentPreGameConstants.hpp"
#include "Screens/ContentPreGame/ContentPreGameStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKHighScoresManager.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace ContentPreGame {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

constexpr const char* kModule = "ContentPreGame";

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// A medal slot of the panel: whether it is won, its frame, its caption.
struct Slot {
    bool Medals::*won;
    const char* frame;
    const char* caption;
};
constexpr Slot kSlots[] = {{&Medals::bosses, "medal_boss_big", "Defeat The Boss"},
                           {&Medals::survivors, "medal_survivors_big", "Rescue All Survivors"},
                           {&Medals::enemies, "medal_enemies_big", "Destroy All Enemies"}};

long long readBestScore(const nk::TablePtr& level) {
    Value config = level->get("highScoresManagerConfig");
    if (!config.isTable()) return 0;
    // Reading creates the level's empty record when it was never played.
    auto best = NKHighScoresManager::Manager::create(config.asTable())->getHighScoresForCategory("HighScore");
    return best ? nk::clampedInteger<long long>(best->get(1).asNumber(0)) : 0;
}

}  // namespace

Medals medalsOf(const Value& level) {
    Value m = level["savedInfos"]["medals"];
    return {m["bosses"].asBool(), m["survivors"].asBool(), m["enemies"].asBool()};
}

const char* makeSpeech(const Medals& medals) {
    if (!medals.bosses) return "Find and destroy the enemy boss in this area!";
    if (!medals.survivors) {
        return "This time, I want you to rescue all of the survivors in this area. Leave no one behind!";
    }
    if (!medals.enemies) {
        return "Now, for the hardest mission yet: Can you go through this area destroying every single enemy?";
    }
    return "Congratulations, soldier! You've cleared the area!";
}

std::shared_ptr<PreGame> PreGame::create(const Value& params) {
    Value given = params["level"];
    if (!given.isTable() || !given["index"].isNumber()) nk::stop(kModule, "new", "`level` is not a level record");
    auto p = std::make_shared<PreGame>();
    p->level = given.asTable();
    p->medals = medalsOf(given);
    p->speech = makeSpeech(p->medals);
    p->build();
    p->installLifecycle();
    return p;
}

void PreGame::build() {
    const auto& s = NKScreenDimensions::screen();
    auto on = [this](void (PreGame::*event)()) { return [this, event] { (this->*event)(); }; };
    enterUnderFade(on(&PreGame::backButtonEvent), [this] { animate(); });
    insert(ScreenParts::screenBackground(std::string(Constants::gameOverContentResourcesFolder) + "bg_endgame.jpg"));

    counters = MenuCounters::insert(*this, ContentPreGameConstants::notifications(),
                                    on(&PreGame::softCurrencyButtonEvent), on(&PreGame::hardCurrencyButtonEvent));
    backButton = ScreenParts::generalButton("Back", "", on(&PreGame::backButtonEvent), s.screenLeft + 30,
                                            s.screenTop + 24);
    backButton->setScale(0.9, 0.9);
    // A tap near the small button counts.
    auto area = nk::Rect::create(80, 80);
    area->setVisible(false);
    area->setHitTestable(true);
    backButton->insert(area);
    insert(backButton);
    char caption[32];
    std::snprintf(caption, sizeof caption, "Mission %02lld", nk::clampedInteger<long long>(level->get("index").asNumber(0)));
    title = ContentPreGameStylesheet::text("Title", caption, s.screenLeft + 130, s.screenTop + 24);
    insert(title);

    bestScore = readBestScore(level);
    buildPanel();

    startButton = ScreenParts::generalButton("OK", "Start Mission", on(&PreGame::startButtonEvent), 0,
                                             s.screenBottom - 30, kStartLabelSize);
    startButton->setX(s.screenLeft - startButton->contentWidth() / 2);
    insert(startButton);
}

void PreGame::buildPanel() {
    const auto& s = NKScreenDimensions::screen();
    panel = nk::Group::create();
    panel->setPosition(s.centerX, s.centerY + 6);
    insert(panel);
    panel->insert(ScreenParts::generalBox(330, 190, 0, 0));
    bestText = ContentPreGameStylesheet::text("Best", "Best: " + std::to_string(bestScore), 70, -76);
    panel->insert(bestText);
    double x = -110;
    for (const auto& slot : kSlots) {
        bool won = medals.*slot.won;
        if (auto image = ContentPreGameStylesheet::image(won ? slot.frame : "medal_big_off", x, -46)) {
            image->setScale(0.55, 0.55);
            panel->insert(image);
        }
        panel->insert(ContentPreGameStylesheet::text("Medals", slot.caption, x, -12));
        x += 62;
    }
    auto bubble = ContentPreGameStylesheet::image("speech_bg_big", 0, 49);
    if (bubble) {
        bubble->setScale(1.3, 0.8);
        panel->insert(bubble);
    }
    speechText = ContentPreGameStylesheet::text("Speech", speech, 0, 48);
    panel->insert(speechText);
}

void PreGame::animate() {
    if (active() != true) return;
    play("EnterMenu");
    nk::TransitionParams enter;
    enter.time = kPanelTime;
    enter.set("alpha", 0).set("y", panel->y() + 40);
    enter.onComplete = [] { play("EnterPreGame"); };
    gameObject().transitionFrom(panel, std::move(enter));

    const auto& s = NKScreenDimensions::screen();
    nk::TransitionParams slide;
    slide.time = kButtonTime;
    slide.delay = kButtonDelay;
    slide.set("x", s.screenRight - kButtonMargin - startButton->contentWidth() / 2);
    slide.onComplete = [this] { startReady = true; };
    gameObject().transitionTo(startButton, std::move(slide));
}

void PreGame::startButtonEvent() {
    if (active() != true || !startReady || !contentStack()) return;
    deactivate();
    play("Button");
    // The blocker swallows every further tap on the screen's controls.
    NKTouchLocker::lockLocalTouch(*this, NKContentStack::kTouchLockMargin);
    play("ExitPreGame");
    nk::TransitionParams exit;
    exit.time = kPanelTime;
    exit.set("alpha", 0).set("y", panel->y() - 40);
    exit.onComplete = [this] { finish(Constants::gameContentScriptFile); };
    gameObject().transitionTo(panel, std::move(exit));
    nk::TransitionParams out;
    out.time = kButtonTime;
    out.set("x", NKScreenDimensions::screen().screenRight + startButton->contentWidth() / 2);
    gameObject().transitionTo(startButton, std::move(out));
}

void PreGame::backButtonEvent() {
    if (active() != true || !contentStack()) return;
    play("Button");
    finish(Constants::hangarContentScriptFile);
}

void PreGame::finish(const char* next) {
    deactivate();
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    leaveUnderFade(next, [level = level] { return Value(Table::record({{"level", level}})); });
}

void PreGame::softCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditSoftCurrency");
}

void PreGame::hardCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditHardCurrency");
}

void PreGame::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Screen::onStart(stack, rest);
    play("BGMMenu");
    counters.start();
}

void PreGame::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    counters.stop();
    Screen::onStop(stack, rest);
}

nk::Value moduleValue() {
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return PreGame::create(nk::arg(args, 0));
    });
}

}  // namespace ContentPreGame
