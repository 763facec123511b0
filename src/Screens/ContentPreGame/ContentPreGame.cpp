/*
 * Turns a level record into the mission briefing and drives it from entry to handover. `create`
 * checks the record, derives the medals and speech, and builds the parts before installing the
 * lifecycle. Once the fade has cleared, `animate` starts the panel and slides the Start button in,
 * and `startReady` opens that button only when the slide has ended. Start deactivates the screen
 * and plays the panel's exit, whose completion calls `finish`; Back calls `finish` directly. The
 * tap handlers all test `active()`, so nothing acts again once the screen is leaving.
 */
#include "Screens/ContentPreGame/ContentPreGame.hpp"

#include <cstdio>
#include <utility>

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentPreGame/ContentPreGameConstants.hpp"
#include "Screens/ContentPreGame/ContentPreGameStylesheet.hpp"
#include "Screens/MissionPanel.hpp"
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

// Takes entry 1 of the "HighScore" category as the best score. A level without a manager
// configuration, a missing list and a non-numeric entry all give 0.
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

// The first missing medal in the order bosses, survivors, enemies picks the speech: with bosses
// and enemies won but not survivors, the rescue speech is still given.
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
    // `index` is required here because the title is made from it in `build`.
    if (!given.isTable() || !given["index"].isNumber()) nk::stop(kModule, "new", "`level` is not a level record");
    auto p = std::make_shared<PreGame>();
    p->level = given.asTable();
    p->medals = medalsOf(given);
    p->speech = makeSpeech(p->medals);
    // The fields above must be set first: `build` puts the level's index in the title and the
    // speech on the panel.
    p->build();
    p->installLifecycle();
    return p;
}

void PreGame::build() {
    const auto& s = NKScreenDimensions::screen();
    // The callbacks hold a plain `this`: the screen owns the buttons, so a shared pointer in them
    // would keep it alive in a circle.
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
    // The hidden rectangle takes touches only because it is marked hit testable. Inside the button
    // it shares the 0.9 scale, so its 80 points cover 72 on the screen.
    area->setHitTestable(true);
    backButton->insert(area);
    insert(backButton);
    char caption[32];
    // At least two digits: index 7 gives "Mission 07", 123 gives "Mission 123". Even the longest
    // long long needs 29 bytes with its terminator, so the 32 suffice.
    std::snprintf(caption, sizeof caption, "Mission %02lld", nk::clampedInteger<long long>(level->get("index").asNumber(0)));
    title = ContentPreGameStylesheet::text("Title", caption, s.screenLeft + 130, s.screenTop + 24);
    insert(title);

    // Read before the panel is built, which writes the score into its "Best: " text.
    bestScore = readBestScore(level);
    buildPanel();

    startButton = ScreenParts::generalButton("OK", "Start Mission", on(&PreGame::startButtonEvent), 0,
                                             s.screenBottom - 30, kStartLabelSize);
    // Placed only now because the width is known once the button exists. Its right edge touches
    // the screen's left edge: 120 wide with `screenLeft` 0 gives x = -60, just out of view.
    startButton->setX(s.screenLeft - startButton->contentWidth() / 2);
    insert(startButton);
}

void PreGame::buildPanel() {
    const auto& s = NKScreenDimensions::screen();
    panel = MissionPanel::create(
        {{"medal1", "medal2", "medal3", "enter", "enter_pregame", "exit_pregame"},
         [this](const std::string& a) { onStartAnimation(a); },
         [this](const std::string& a) { onCompleteAnimation(a); },
         ContentPreGameConstants::notifications(),
         {{"bestname", "Best: " + std::to_string(bestScore), "Best", 120, "right"},
          {"speech", speech, "Speech", 230, "left"}}});
    panel->group()->setPosition(s.centerX, s.centerY);
    insert(panel->group());
}

void PreGame::animate() {
    // Comparing with true turns away an unset state as well as a false one, so a screen already
    // left does not start its entrance.
    if (active() != true) return;
    MissionPanel::start(*panel, {medals.bosses, medals.survivors, medals.enemies});
    panel->setAnimationByName("enter");
    // Queued behind "enter", where setting it would replace that animation.
    panel->addAnimationByName("enter_pregame");

    const auto& s = NKScreenDimensions::screen();
    nk::TransitionParams slide;
    slide.time = kButtonTime;
    slide.delay = kButtonDelay;
    // The right edge stops 8 points inside the screen: with `screenRight` 480 and a width of 120,
    // x ends at 412.
    slide.set("x", s.screenRight - kButtonMargin - startButton->contentWidth() / 2);
    // Until this runs a tap on Start is dropped, so the slide out cannot begin while the slide in
    // is still moving the button.
    slide.onComplete = [this] { startReady = true; };
    gameObject().transitionTo(startButton, std::move(slide));
}

// Sounds follow the animation's actual start, so the queued "enter_pregame" is heard when its turn
// comes, not when it is queued.
void PreGame::onStartAnimation(const std::string& animation) {
    if (animation == "enter") play("EnterMenu");
    else if (animation == "enter_pregame") play("EnterPreGame");
    else if (animation == "exit_pregame") play("ExitPreGame");
}

void PreGame::onCompleteAnimation(const std::string& animation) {
    // The entering animations complete here too and must not leave the screen.
    if (animation == "exit_pregame") finish(Constants::gameContentScriptFile);
}

void PreGame::startButtonEvent() {
    if (active() != true || !startReady || !contentStack()) return;
    // Comes before the exit begins, so neither a second tap nor Back can start another departure
    // while it plays.
    deactivate();
    play("Button");
    // The blocker swallows every further tap on the screen's controls.
    NKTouchLocker::lockLocalTouch(*this, NKContentStack::kTouchLockMargin);
    panel->setAnimationByName("exit_pregame");
    nk::TransitionParams out;
    out.time = kButtonTime;
    // Ends half a width beyond the right edge. The slide has no completion callback: the panel's
    // exit alone decides when the run starts.
    out.set("x", NKScreenDimensions::screen().screenRight + startButton->contentWidth() / 2);
    gameObject().transitionTo(startButton, std::move(out));
}

void PreGame::backButtonEvent() {
    // Does not wait for `startReady`, so Back works while the Start button is still sliding in.
    if (active() != true || !contentStack()) return;
    play("Button");
    finish(Constants::hangarContentScriptFile);
}

void PreGame::finish(const char* next) {
    // Needed for Back; after Start the screen is already inactive and this is a repeat.
    deactivate();
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    // The callback copies the level pointer instead of holding the screen, so the next content's
    // parameters do not depend on the screen still being there.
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
    // The panel is started in `animate`, so this stop can also reach one that was never started,
    // when the screen ends before the fade has cleared.
    panel->gameObject()->gameObject_stop();
    counters.stop();
    Screen::onStop(stack, rest);
}

nk::Value moduleValue() {
    // Loaded with the module, before it can create a screen that plays these sounds.
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return PreGame::create(nk::arg(args, 0));
    });
}

}  // namespace ContentPreGame
