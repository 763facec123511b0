/*
 * Builds the debriefing from the run's parameters and drives it through a chain of callbacks.
 * Building comes before the start, so it notes the medals already held while the saved record is
 * still untouched; the start then writes the new ones and counts the play. When the entry fade has
 * cleared, the first-play flag picks one of two animation sequences. The panel reports the start
 * of an animation, which may play a sound, and its completion, which may set off the best-score
 * line, the OK button or the departure. Tapping OK only begins the exit animation; the screen
 * leaves when that completes.
 */
#include "Screens/ContentGameOver/ContentGameOver.hpp"

#include "Configs/ConfigTexts.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/IntroLoan.hpp"
#include "Screens/ItemUpgrades.hpp"
#include "Screens/MissionPanel.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKAds.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKInteraction/NKInteractionManager.hpp"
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

// The medals of the run and of the saved record in the panel's order: boss, survivors, enemies.
constexpr const char* kMedals[] = {"bosses", "survivors", "enemies"};
// The sounds a tap on OK cuts short.
constexpr const char* kEntrySounds[] = {"NewMedal", "EnterMenu", "EnterEndgameFirstPlay", "EnterEndgame",
                                        "NewBestScore"};

// The counters and the panel both get these names, so the two listen for the same broadcasts.
nk::TablePtr broadcasts() {
    return Table::record({{"pause", kPauseObjects}, {"resume", kResumeObjects}, {"stop", kStopObjects}});
}

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// The run's figures and the saved best score, whatever the saved file held.
std::string number(const Value& v) { return std::to_string(nk::clampedInteger<long long>(v.asNumber(0))); }

// One warning naming every figure the run's parameters lack (each then reads 0 or false).
void warnOfMissingFigures(const Value& p) {
    std::string missing;
    auto need = [&](const Value& v, const std::string& name) {
        // A number or a boolean will do for any of the keys, so this finds absent figures and
        // those of another type, such as a string, but not a boolean standing where a score
        // belongs.
        if (!v.isNumber() && !v.isBoolean()) missing += (missing.empty() ? "" : ", ") + name;
    };
    for (const char* key : {"enemies", "bosses", "survivors"}) need(p["scores"][key], std::string("scores.") + key);
    for (const char* key : {"totalScore", "previousHighScore", "currentHighScore", "won"}) need(p[key], key);
    for (const char* medal : kMedals) need(p["medals"][medal], std::string("medals.") + medal);
    if (!missing.empty()) {
        nk::rt().console().print("WARNING : ContentGameOver : new - the run's parameters lack " + missing +
                                 "; they read 0 or false");
    }
}

}  // namespace

std::shared_ptr<GameOver> GameOver::create(const Value& given) {
    auto g = std::make_shared<GameOver>();
    // Parameters that are not a table become an empty one, so the screen still builds, with its
    // figures at 0, and the warning lists them all.
    g->params = given.isTable() ? given.asTable() : Table::make();
    warnOfMissingFigures(Value(g->params));
    g->build();
    g->installLifecycle();
    return g;
}

void GameOver::build() {
    const auto& s = NKScreenDimensions::screen();
    // The flag is read when the fade clears, not here: at this point it is still false, and
    // `onStart` sets it later.
    enterUnderFade({}, [this] { firstPlay ? animateFirstPlay() : animate(); });
    insert(ScreenParts::screenBackground(std::string(Constants::gameOverContentResourcesFolder) + "bg_endgame.jpg"));

    // Wraps a member function as a plain callback for the buttons. It holds the screen by bare
    // pointer, so the widgets do not keep the screen alive.
    auto on = [this](void (GameOver::*event)()) { return [this, event] { (this->*event)(); }; };
    counters = MenuCounters::insert(*this, broadcasts(), on(&GameOver::softCurrencyButtonEvent),
                                    on(&GameOver::hardCurrencyButtonEvent));

    const Value& p = Value(params);
    // Strictly less: a run that only equals the old best does not bring the "newbest" animation.
    newBestScore = p["previousHighScore"].asNumber() < p["currentHighScore"].asNumber();
    // The title keeps to the left of the currency counters, off the screen's corner.
    title = ScreenParts::text({p["won"].asBool() ? "Mission Successful!" : "Mission Failed!", 26, "Orange",
                               s.screenLeft + 152, s.screenTop + 26, true, 232, "left"});
    insert(title);
    buildPanel();

    okButton = ScreenParts::generalButton("OK", "OK", on(&GameOver::okButtonEvent), 0, s.screenBottom - 34);
    // Half a width beyond the left edge hides the button until `animateButtonIn` slides it across
    // the screen.
    okButton->setX(s.screenLeft - okButton->contentWidth() / 2);
    insert(okButton);
}

void GameOver::buildPanel() {
    const auto& s = NKScreenDimensions::screen();
    const Value& p = Value(params);
    // The level may be absent, as after the intro; each medal then counts as not held.
    Value held = p["level"]["savedInfos"]["medals"];
    for (std::size_t i = 0; i < std::size(kMedals); ++i) {
        // Copied now because `saveMedals` later changes this same record in place. With the boss
        // medal held and a run that won boss and survivors, `newMedals` becomes {1}: only
        // survivors flies in.
        heldMedals[i] = held[kMedals[i]].asBool();
        if (p["medals"][kMedals[i]].asBool() && !heldMedals[i]) newMedals.push_back(i);
    }
    std::vector<MissionPanel::Text> texts{{"bonus1", number(p["scores"]["enemies"]), "Bonus", 50, "right"},
                                          {"bonus2", number(p["scores"]["bosses"]), "Bonus", 50, "right"},
                                          {"bonus3", number(p["scores"]["survivors"]), "Bonus", 50, "right"},
                                          {"totalscore", number(p["totalScore"]), "ScoreValue", 0, "center"},
                                          {"bestname", "Best: " + number(p["previousHighScore"]), "Best", 120, "right"}};
    const char* speeches[] = {"speech1", "speech2", "speech3", "speech4"};
    // Pairs each story line with the speech slot of the same index, so `kStory` may not grow
    // beyond the four slots named above.
    for (std::size_t i = 0; i < std::size(kStory); ++i) texts.push_back({speeches[i], kStory[i], "Speech", 220, "center"});
    panel = MissionPanel::create({{"medal1", "medal2", "medal3", "enter", "win_medal1", "win_medal2", "win_medal3",
                                   "enter_endgame", "enter_endgame0", "newbest", "exit_endgame0", "exit"},
                                  [this](const std::string& a) { onStartAnimation(a); },
                                  [this](const std::string& a) { onCompleteAnimation(a); },
                                  broadcasts(),
                                  std::move(texts)});
    panel->group()->setPosition(s.centerX, s.centerY);
    insert(panel->group());
}

void GameOver::countPlay(const ContentStackPtr& stack) {
    // A count never saved reads as 0, so the first debriefing stores 1.
    double count = NKSettings::read("playCount", Value(0)).asNumber(0) + 1;
    // A saving write: it also stores the first-play mark and the medals written before it.
    NKSettings::write("playCount", Value(count));
    // The new count is announced before the feedback interaction is performed, so that rules
    // depending on it work with this play included.
    NKInteractionManager::notify("playCount", Value(count));
    NKInteractionManager::perform("feedbackInteraction", Table::record({{"contentStack", Value(stack)}}));
}

void GameOver::saveMedals() {
    Value saved = Value(params)["level"]["savedInfos"];
    // Without a saved record for the level there is nowhere to keep medals, so nothing is written
    // and no boss medal is reported.
    if (!saved.isTable()) return;
    Value medals = saved["medals"];
    if (!medals.isTable()) {
        medals = Value(Table::make());
        // The fresh table is hung into the record before it is filled, so the medals set below
        // land in the record itself.
        saved.asTable()->set("medals", medals);
    }
    Value won = Value(params)["medals"];
    // Has to be worked out before the loop, which marks the boss medal as held and would make this
    // false every time.
    bool newBossMedal = won["bosses"].asBool() && !medals["bosses"].asBool();
    for (const char* medal : kMedals) {
        // Medals are only ever added: a run that misses one leaves an earlier win standing.
        if (won[medal].asBool()) medals.asTable()->set(medal, true);
    }
    if (!newBossMedal) return;
    Value names = NKRequire::require(ConfigTexts::kModulePath)["itemNames"];
    Value items = nk::rt().global("GameItemsData")["allItems"];
    if (!items.isTable()) return;
    // One hit goes out for each item in the game's list, with its current upgrade level, which
    // records the player's equipment when the boss medal was first won. An item without a display
    // name is reported by its id.
    for (const auto& [id, item] : items.asTable()->entries()) {
        Value name = names[id][1];
        NKAnalytics::sendEventHit("UpgradeStatus", "Won Boss Medal with", Value(name.asString(id.asString(""))),
                                  Value(ItemUpgrades::levelOf(id.asString(""))));
    }
}

void GameOver::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    play("BGMMenu");
    // A missing setting counts as a first play. The branch clears it, so the intro's ending is
    // told once, and that run writes no medals.
    if (NKSettings::read("firstPlay", Value(true)).truthy()) {
        firstPlay = true;
        NKSettings::write("firstPlay", Value(false), true);
        IntroLoan::end();
    } else {
        saveMedals();
    }
    // Before the fade from black, so a prompt the rules push lies under it.
    countPlay(stack);
    Screen::onStart(stack, rest);
    // After the first play's reset, so the counters show what is left.
    counters.start();
    NKAds::showInterstitialIfNoCredits("GameOverScreen");
}

void GameOver::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    // The panel and the counters are stopped here by hand, before the base class ends the screen's
    // own run.
    panel->gameObject()->gameObject_stop();
    counters.stop();
    Screen::onStop(stack, rest);
}

void GameOver::animate() {
    if (active() != true) return;
    // The panel starts with the medals held before the run, although the record already contains
    // the new ones; otherwise there would be nothing left to fly in.
    MissionPanel::start(*panel, heldMedals);
    panel->setAnimationByName("enter");
    // Animation names count from 1 and medal indices from 0: index 1, survivors, plays
    // "win_medal2". The first animation is set and the others are queued behind it, so the score
    // comes after the last new medal.
    for (std::size_t i : newMedals) panel->addAnimationByName("win_medal" + std::to_string(i + 1));
    panel->addAnimationByName("enter_endgame");
    // Does not wait for the queue: OK is ready 450 ms from now (300 of delay and 150 of sliding),
    // so it can be tapped while medals are still flying in.
    animateButtonIn();
}

void GameOver::animateFirstPlay() {
    if (active() != true) return;
    // No medals are shown as held, since this sequence tells the story and queues no medal
    // animations.
    MissionPanel::start(*panel, {false, false, false});
    panel->setAnimationByName("enter_endgame0");
}

void GameOver::onStartAnimation(const std::string& animation) {
    // Matches by part of the name, so each of the three medal animations plays the sound anew.
    if (animation.find("win_medal") != std::string::npos) play("NewMedal");
    else if (animation == "enter") play("EnterMenu");
    else if (animation == "enter_endgame0") play("EnterEndgameFirstPlay");
    else if (animation == "enter_endgame") play("EnterEndgame");
    else if (animation == "newbest") play("NewBestScore");
    else if (animation == "exit_endgame0") play("ExitEndgameFirstPlay");
    else if (animation == "exit") play("ExitEndgame");
}

void GameOver::onCompleteAnimation(const std::string& animation) {
    if (animation == "enter_endgame" && newBestScore) {
        gameObject().startTimer(kNewBestDelay, [this](const NKPausableTimer::TimerEvent&) {
            // The screen may have been left during the wait; without this test the best-score
            // animation could start over the exit.
            if (active() == true) panel->setAnimationByName("newbest", false, 4);
        });
    } else if (animation == "enter_endgame0") {
        gameObject().startTimer(kStoryButtonDelay, [this](const NKPausableTimer::TimerEvent&) { animateButtonIn(); });
    } else if (animation == "exit" || animation == "exit_endgame0") {
        // Both exits lead here, so the map opens only once the panel has played its way out.
        finish();
    }
}

void GameOver::animateButtonIn() {
    nk::TransitionParams slide;
    slide.time = kButtonTime;
    slide.delay = kButtonDelay;
    // Leaves the margin between the button and the edge: with the right edge at 480 and a width of
    // 60 the centre stops at 442, and the button ends at 472.
    slide.set("x", NKScreenDimensions::screen().screenRight - kButtonMargin - okButton->contentWidth() / 2);
    slide.onComplete = [this] { okReady = true; };
    gameObject().transitionTo(okButton, std::move(slide));
}

void GameOver::okButtonEvent() {
    // A tap counts only once the button has finished sliding in, and only while the screen is
    // active and on a stack.
    if (active() != true || !okReady || !contentStack()) return;
    // Comes before the exit begins, so that a second tap fails the active test above and cannot
    // start the exit again.
    deactivate();
    NKTouchLocker::lockLocalTouch(*this, NKContentStack::kTouchLockMargin);
    play("Button");
    for (const char* sound : kEntrySounds) NKAudio::stopSound(NKAudioConfig::sound(sound));
    // Setting track 0 drops what it still had queued: the medals yet to fly in are skipped.
    panel->setAnimationByName(firstPlay ? "exit_endgame0" : "exit");
    firstPlay = false;
    nk::TransitionParams out;
    out.time = kButtonTime;
    out.set("x", NKScreenDimensions::screen().screenRight + okButton->contentWidth() / 2);
    gameObject().transitionTo(okButton, std::move(out));
}

void GameOver::finish() {
    NKAudio::stopSound(NKAudioConfig::sound("BGMMenu"));
    // After the intro there is no index: the map selects the highest unlocked level.
    leaveUnderFade(Constants::mapContentScriptFile, [index = Value(params)["level"]["index"]] {
        return Value(Table::record({{"lastLevelIndex", index}}));
    });
}

void GameOver::softCurrencyButtonEvent() {
    // The active test keeps the shop from opening over a screen that is on its way out.
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditSoftCurrency");
}

void GameOver::hardCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditHardCurrency");
}

nk::Value moduleValue() {
    // Runs when the module value is made, not for each screen, so the sound group is requested
    // ahead of the first debriefing.
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return GameOver::create(nk::arg(args, 0));
    });
}

}  // namespace ContentGameOver
