#include "Screens/ContentGameOver/ContentGameOver.hpp"

#include "Configs/ConfigTexts.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/IntroLoan.hpp"
#include "Screens/ItemUpgrades.hpp"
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
#include "nkquarnlibrary/NKText.hpp"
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
// The sounds a tap on OK cuts short.
constexpr const char* kEntrySounds[] = {"NewMedal", "EnterMenu", "EnterEndgameFirstPlay", "EnterEndgame",
                                        "NewBestScore"};

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// The run's figures and the saved best score, whatever the saved file held.
std::string number(const Value& v) { return std::to_string(nk::clampedInteger<long long>(v.asNumber(0))); }

nk::DisplayObjectPtr panelImage(const std::string& frame, double x, double y) {
    return ScreenParts::sheetImage(Constants::gameOverContentResourcesFolder, Constants::gameOverContentResourcesPath,
                                   "ContentGameOver-sheet", frame, x, y);
}

// One warning naming every figure the run's parameters lack (each then reads 0 or false).
void warnOfMissingFigures(const Value& p) {
    std::string missing;
    auto need = [&](const Value& v, const std::string& name) {
        if (!v.isNumber() && !v.isBoolean()) missing += (missing.empty() ? "" : ", ") + name;
    };
    for (const char* key : {"enemies", "bosses", "survivors"}) need(p["scores"][key], std::string("scores.") + key);
    for (const char* key : {"totalScore", "previousHighScore", "currentHighScore", "won"}) need(p[key], key);
    for (const auto& medal : kMedals) need(p["medals"][medal.key], std::string("medals.") + medal.key);
    if (!missing.empty()) {
        nk::rt().console().print("WARNING : ContentGameOver : new - the run's parameters lack " + missing +
                                 "; they read 0 or false");
    }
}

}  // namespace

std::shared_ptr<GameOver> GameOver::create(const Value& given) {
    auto g = std::make_shared<GameOver>();
    g->params = given.isTable() ? given.asTable() : Table::make();
    warnOfMissingFigures(Value(g->params));
    g->build();
    g->installLifecycle();
    return g;
}

void GameOver::build() {
    const auto& s = NKScreenDimensions::screen();
    enterUnderFade({}, [this] { firstPlay ? animateFirstPlay() : animate(); });
    insert(ScreenParts::screenBackground(std::string(Constants::gameOverContentResourcesFolder) + "bg_endgame.jpg"));

    auto on = [this](void (GameOver::*event)()) { return [this, event] { (this->*event)(); }; };
    auto broadcasts = Table::record({{"pause", kPauseObjects}, {"resume", kResumeObjects}, {"stop", kStopObjects}});
    counters = MenuCounters::insert(*this, broadcasts, on(&GameOver::softCurrencyButtonEvent),
                                    on(&GameOver::hardCurrencyButtonEvent));

    const Value& p = Value(params);
    newBestScore = p["previousHighScore"].asNumber() < p["currentHighScore"].asNumber();
    // The title keeps to the left of the currency counters, off the screen's corner.
    title = ScreenParts::text({p["won"].asBool() ? "Mission Successful!" : "Mission Failed!", 26, "Orange",
                               s.screenLeft + 152, s.screenTop + 26, true, 232, "left"});
    insert(title);
    buildPanel();
    buildStory();

    okButton = ScreenParts::generalButton("OK", "OK", on(&GameOver::okButtonEvent), 0, s.screenBottom - 34);
    okButton->setX(s.screenLeft - okButton->contentWidth() / 2);
    insert(okButton);
}

void GameOver::buildPanel() {
    const auto& s = NKScreenDimensions::screen();
    const Value& p = Value(params);
    panel = nk::Group::create();
    insert(panel);
    double x = s.centerX - 40, y = s.centerY;
    const std::pair<const char*, const char*> bonuses[] = {
        {"Enemy Kill Bonus:", "enemies"}, {"Boss Bonus:", "bosses"}, {"Rescue Bonus:", "survivors"}};
    double row = y - 88;
    for (const auto& [name, key] : bonuses) {
        panel->insert(ScreenParts::text({name, 19, "Cream", x - 40, row, false, 220, "left"}));
        panel->insert(ScreenParts::text({number(p["scores"][key]), 19, "Cream", x + 100, row, false, 60, "right"}));
        row += 24;
    }
    // The total starts right of its label, so a long one cannot run into it; the
    // best-score lines share one right edge and keep to one line each.
    panel->insert(ScreenParts::text({"Score:", 30, "Cream", x - 56, y + 2, true}));
    panel->insert(ScreenParts::text({number(p["totalScore"]), 30, "Yellow", x + 76, y + 2, true, 140, "left"}));
    panel->insert(ScreenParts::text({"Best: " + number(p["previousHighScore"]), 19, "Cream", x - 40, y + 32, false,
                                     200, "right"}));
    newBestText = ScreenParts::text({"New best score!", 19, "Yellow", x - 40, y + 54, false, 200, "right"});
    newBestText->setVisible(false);
    panel->insert(newBestText);

    // The medals stand in a column on the right, the boss medal on top; a medal
    // won now lies hidden over its unlit frame until it flies in.
    double medalY = y - 84;
    Value held = p["level"]["savedInfos"]["medals"];
    for (std::size_t i = 0; i < std::size(kMedals); ++i) {
        const Medal& medal = kMedals[i];
        bool had = held[medal.key].asBool(), won = p["medals"][medal.key].asBool();
        if (won && !had) newMedals.push_back(i);
        if (auto off = panelImage(had ? medal.frame : "medal_big_off", s.screenRight - 60, medalY)) {
            off->setScale(0.5, 0.5);
            panel->insert(off);
        }
        auto image = had ? nullptr : panelImage(medal.frame, s.screenRight - 60, medalY);
        if (image) {
            image->setScale(0.5, 0.5);
            image->setVisible(false);
            panel->insert(image);
        }
        medalImages.push_back(image);
        panel->insert(ScreenParts::text({medal.caption, 13, "Cream", s.screenRight - 60, medalY + 28, false, 120, "center"}));
        medalY += 68;
    }
    panel->setAlpha(0);
}

void GameOver::buildStory() {
    const auto& s = NKScreenDimensions::screen();
    story = nk::Group::create();
    story->setPosition(s.centerX, s.centerY + 10);
    story->setVisible(false);
    insert(story);
    if (auto bubble = panelImage("speech_bg_big", 0, 0)) {
        bubble->setScale(1.4, 1.2);
        story->insert(bubble);
    }
    speechText = ScreenParts::text({"", 15, "Black", 0, -4, false, 220, "center"});
    story->insert(speechText);
}

void GameOver::countPlay(const ContentStackPtr& stack) {
    double count = NKSettings::read("playCount", Value(0)).asNumber(0) + 1;
    // A saving write: it also stores the first-play mark and the medals written before it.
    NKSettings::write("playCount", Value(count));
    NKInteractionManager::notify("playCount", Value(count));
    NKInteractionManager::perform("feedbackInteraction", Table::record({{"contentStack", Value(stack)}}));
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
    play("BGMMenu");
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
    counters.stop();
    Screen::onStop(stack, rest);
}

void GameOver::animate() {
    if (active() != true) return;
    play("EnterMenu");
    nk::TransitionParams enter;
    enter.time = kEnterTime;
    enter.set("alpha", 1);
    enter.onComplete = [this] { showMedal(0); };
    gameObject().transitionTo(panel, std::move(enter));
    animateButtonIn();
}

void GameOver::showMedal(std::size_t step) {
    if (active() != true) return;
    if (step < newMedals.size()) {
        play("NewMedal");
        if (const auto& image = medalImages[newMedals[step]]) {
            image->setVisible(true);
            nk::TransitionParams fly;
            fly.time = kMedalTime;
            fly.set("alpha", 0).set("xScale", 1.6).set("yScale", 1.6);
            gameObject().transitionFrom(image, std::move(fly));
        }
        gameObject().startTimer(kMedalTime, [this, step](const NKPausableTimer::TimerEvent&) { showMedal(step + 1); });
        return;
    }
    play("EnterEndgame");
    if (!newBestScore) return;
    gameObject().startTimer(kScoreTime + kNewBestDelay, [this](const NKPausableTimer::TimerEvent&) {
        if (active() != true) return;
        play("NewBestScore");
        newBestText->setVisible(true);
        nk::TransitionParams pop;
        pop.time = kScoreTime;
        pop.set("alpha", 0).set("xScale", 1.5).set("yScale", 1.5);
        gameObject().transitionFrom(newBestText, std::move(pop));
    });
}

void GameOver::animateFirstPlay() {
    if (active() != true) return;
    play("EnterEndgameFirstPlay");
    story->setVisible(true);
    tellSpeech(0);
}

void GameOver::tellSpeech(std::size_t speech) {
    if (active() != true) return;
    if (speech == std::size(kStory)) {
        gameObject().startTimer(kStoryButtonDelay, [this](const NKPausableTimer::TimerEvent&) { animateButtonIn(); });
        return;
    }
    NKText::setTextOf(*speechText, kStory[speech]);
    gameObject().startTimer(kSpeechTime, [this, speech](const NKPausableTimer::TimerEvent&) { tellSpeech(speech + 1); });
}

void GameOver::animateButtonIn() {
    nk::TransitionParams slide;
    slide.time = kButtonTime;
    slide.delay = kButtonDelay;
    slide.set("x", NKScreenDimensions::screen().screenRight - kButtonMargin - okButton->contentWidth() / 2);
    slide.onComplete = [this] { okReady = true; };
    gameObject().transitionTo(okButton, std::move(slide));
}

void GameOver::okButtonEvent() {
    if (active() != true || !okReady || !contentStack()) return;
    NKTouchLocker::lockLocalTouch(*this, NKContentStack::kTouchLockMargin);
    play("Button");
    for (const char* sound : kEntrySounds) NKAudio::stopSound(NKAudioConfig::sound(sound));
    play(firstPlay ? "ExitEndgameFirstPlay" : "ExitEndgame");
    firstPlay = false;
    deactivate();
    nk::TransitionParams exit;
    exit.time = kEnterTime;
    exit.set("alpha", 0);
    exit.onComplete = [this] { finish(); };
    gameObject().transitionTo(story->isVisible() ? story : panel, std::move(exit));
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
