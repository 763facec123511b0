/*
 * Runs the level map: it builds one button per level, keeps exactly one of them selected and leads
 * on to the hangar, the home or the popups. The level list, the buttons and selectedLevelIndex
 * share one numbering from 1, so place n is buttons[n - 1]. A touch or the automatic unlock moves
 * the selection, and showSelectedLevel then rewrites the texts from the selected button's level.
 * build must have filled the buttons before anything asks for the selected one, and onStart brings
 * to life what build only created.
 */
#include "Screens/ContentMap/ContentMap.hpp"

#include <optional>
#include <string>

#include "Configs/DailyRewardConfig.hpp"
#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentMap/ContentMapConstants.hpp"
#include "Screens/ContentMap/ContentMapStylesheet.hpp"
#include "Screens/ScreenParts.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/display/Image.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/ExternalLibraries/glyphkiln/BitmapString.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKTable.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace ContentMap {

using nk::Table;
using nk::Value;
using NKContentStack::ContentStack;
using NKContentStack::ContentStackPtr;

namespace {

constexpr const char* kPip = "\xC2\xAE";  // U+00AE, drawn by the game font as a difficulty pip
// The same three names as kMedals in MapLevelButton.cpp: were one list changed alone, the medals
// counted and the medals drawn would disagree.
constexpr const char* kMedalFlags[] = {"bosses", "survivors", "enemies"};
// The texts' left edge from the screen's, and the least gap between the title and the counters.
constexpr double kTextInset = 8, kTitleGap = 6;

void play(const char* sound) { NKAudio::playSound(NKAudioConfig::sound(sound)); }

// The place (from 1) `value` names when it is an unlocked level's; nothing otherwise.
std::optional<std::size_t> unlockedPlace(NKGameLevelsManager::Manager& levels, const Value& value) {
    if (!value.isNumber()) return std::nullopt;
    auto count = static_cast<long long>(levels.levels()->length());
    // Fractions and places outside the list are refused, not rounded or clamped: with 12 levels,
    // 2.5, 0 and 13 all give nothing, and the caller falls back to its own choice.
    auto place = nk::toInteger<long long>(value.asNumber(), nk::Fraction::Refuse, 1, count);
    if (!place) return std::nullopt;
    auto level = levels.getLevelForIndex(static_cast<double>(*place));
    if (!level || level->get("locked").truthy()) return std::nullopt;
    return static_cast<std::size_t>(*place);
}

}  // namespace

std::string difficultyText(double difficulty) {
    std::string pips;
    // The clamp bounds the text's length: 3 gives three pips, -2 none and 14 ten. A pip is two
    // bytes in UTF-8, so it is appended as a string, not as a character.
    for (int i = nk::clampedInteger<int>(difficulty, 0, 10); i > 0; --i) pips += kPip;
    return "Difficulty " + pips + "\n";
}

int countMedals(NKGameLevelsManager::Manager& levels) {
    int medals = 0;
    for (std::size_t i = 1; i <= levels.levels()->length(); ++i) {
        auto level = levels.getLevelForIndex(static_cast<double>(i));
        Value won = level ? level->get("savedInfos")["medals"] : Value();
        // Each flag adds at most 1, so a level gives 0 to 3 medals. The flag is compared with true
        // itself; a level without a record adds nothing.
        for (const char* flag : kMedalFlags) medals += won[flag] == Value(true) ? 1 : 0;
    }
    return medals;
}

std::shared_ptr<Map> Map::create(const Value& params) {
    auto m = std::make_shared<Map>();
    // The lifecycle is installed last, when the counters, buttons and manager that onStart and
    // onStop use exist.
    m->build(params);
    m->installLifecycle();
    return m;
}

void Map::build(const Value& params) {
    // The notification names are set on a copy, so they do not end up in the config table that the
    // module hands to its other users.
    auto config = NKTable::copy(NKRequire::require(DailyRewardConfig::kModulePath).asTable());
    config->set("gameObjectNotifications", ContentMapConstants::notifications());
    dailyRewardManager = DailyRewardManager::create(Value(config));

    enterUnderFade([this] { homeButtonEvent(); });
    const auto& s = NKScreenDimensions::screen();
    auto background = nk::Image::fromFile(ContentMapStylesheet::sheet()->get("background").asString(""),
                                          ContentMapStylesheet::kBackgroundWidth,
                                          ContentMapStylesheet::kBackgroundHeight);
    if (background) {
        background->setPosition(s.centerX, s.centerY);
        insert(background);
    }

    levelsManager = NKGameLevelsManager::Manager::create(
        NKRequire::require(LevelsManagerConfig::kModulePath).asTable());
    totalMedals = countMedals(*levelsManager);
    std::size_t count = levelsManager->levels()->length();
    for (std::size_t i = 1; i <= count; ++i) {
        auto level = levelsManager->getLevelForIndex(static_cast<double>(i));
        // The last unlocked level in list order wins, even after a gap: with 1, 2 and 4 unlocked
        // it is 4. It stays null when every level is locked.
        if (level && !level->get("locked").truthy()) highestUnlockedLevel = level;
    }
    std::size_t highest = highestUnlockedLevel ? static_cast<std::size_t>(highestUnlockedLevel->get("index").asNumber()) : 1;
    // With levels 1 to 5 unlocked, a lastLevelIndex of 3 selects 3, while a missing one or a
    // locked 6 selects 5. If nothing is unlocked, place 1 is selected although it is locked.
    selectedLevelIndex = unlockedPlace(*levelsManager, params["lastLevelIndex"]).value_or(highest);

    // Buttons are appended in level order, which is what lets selectedButton() and the unlock find
    // them by place. The selection has to be settled before this loop, since each button is told
    // at creation whether it is the selected one.
    for (std::size_t i = 1; i <= count; ++i) {
        auto level = levelsManager->getLevelForIndex(static_cast<double>(i));
        auto button = MapLevelButton::Button::create(level, i == selectedLevelIndex,
                                                     [this](MapLevelButton::Button& b) { levelTouched(b); });
        button->setPosition(level->get("position")["x"].asNumber(0), level->get("position")["y"].asNumber(0));
        insert(button);
        buttons.push_back(button);
    }
    buildControls();
    // Needs both steps before it: the buttons for the selected level, and the title, subtitle and
    // counters for the texts and their fitting. The list must hold at least one level.
    showSelectedLevel();
}

void Map::buildControls() {
    const auto& s = NKScreenDimensions::screen();
    // Turns a member function into a plain callback. The inner closure copies the member pointer,
    // because it outlives the call that made it.
    auto on = [this](void (Map::*event)()) { return [this, event] { (this->*event)(); }; };
    counters = MenuCounters::insert(*this, ContentMapConstants::notifications(), on(&Map::softCurrencyButtonEvent),
                                    on(&Map::hardCurrencyButtonEvent));
    // Left-aligned in their width from inside the left edge.
    double textX = s.screenLeft + kTextInset + ContentMapStylesheet::kTitleWidth / 2;
    title = ContentMapStylesheet::text("Title", "", textX, s.screenTop + 24);
    insert(title);
    // A placeholder, as is the empty title: build calls showSelectedLevel afterwards, which writes
    // the real texts.
    subtitle = ContentMapStylesheet::text("Subtitle", difficultyText(0), textX, s.screenTop + 60);
    insert(subtitle);

    double bottom = s.screenBottom - 26;
    homeButton = ContentMapStylesheet::button("bt_home", on(&Map::homeButtonEvent), s.screenLeft + 28, bottom);
    insert(homeButton);
    tutorialButton = ContentMapStylesheet::button("bt_help", on(&Map::tutorialButtonEvent), s.screenLeft + 74, bottom);
    insert(tutorialButton);
    dailyRewardButton =
        ContentMapStylesheet::button("bt_daily", on(&Map::dailyRewardButtonEvent), s.screenLeft + 128, bottom - 4);
    insert(dailyRewardButton);
    dailyRewardMarker = ContentMapStylesheet::image("daily_reward_marker", 0, 0);
    if (dailyRewardMarker) {
        dailyRewardMarker->setVisible(false);
        // As a child of the button, the marker's 0, 0 is the button's own origin. It stays hidden
        // until onStart has asked the manager whether a reward is due.
        dailyRewardButton->insert(dailyRewardMarker);
    }
    playButton = ScreenParts::generalButton("OKSmall", "Play", on(&Map::playButtonEvent), s.screenRight - 64, bottom);
    insert(playButton);
}

// To be called after every change of selectedLevelIndex; nothing else brings the texts up to date.
// The title is fitted last because its scale depends on the new name's width.
void Map::showSelectedLevel() {
    const nk::TablePtr& level = selectedButton().level();
    NKText::setTextOf(*title, level->get("name").asString(""));
    NKText::setTextOf(*subtitle, difficultyText(level->get("difficulty").asNumber(0)));
    fitTitle();
}

void Map::fitTitle() {
    auto text = std::dynamic_pointer_cast<glyphkiln::BitmapString>(title);
    // Without a laid-out line there is no width to measure, so the scale and position stay as they
    // were.
    if (!text || text->layout().lines.empty()) return;
    // On a narrow screen a long name would run under the coin counter: it shrinks
    // to the room left of it, its left edge kept. The block scales about its centre.
    const auto& s = NKScreenDimensions::screen();
    double left = s.screenLeft + kTextInset, room = counters.soft->contentBounds().xMin - kTitleGap - left;
    double width = text->layout().lines.front().width();
    // With the text's left edge at 8 and the counter beginning at 308, the room is 308 - 6 - 8 =
    // 294. A name 350 wide gets the scale 0.84, and x becomes 8 + 150 * 0.84 = 134; half the
    // scaled block is 126, so its left edge is still at 8. A name that fits gets 1, which also
    // undoes the shrinking left by a longer one.
    double scale = width > room && width > 0 ? room / width : 1;
    title->setScale(scale, scale);
    title->setX(left + ContentMapStylesheet::kTitleWidth / 2 * scale);
}

void Map::refreshMarker() {
    if (dailyRewardMarker) dailyRewardMarker->setVisible(dailyRewardManager->getData()["active"].truthy());
}

void Map::onStart(const ContentStackPtr& stack, const nk::Values& rest) {
    Screen::onStart(stack, rest);
    // Listens before the manager is started below, so that a signal sent during its start is heard
    // too. The direct refreshMarker call further down covers the case where no signal comes.
    NKNotification::listen(gameObject().scope(), NKNotification::defaultCenterPtr(), DailyRewardManager::kSignal,
                           [this](const nk::Values&) {
                               refreshMarker();
                               return nk::Values{};
                           });
    // The buttons take touches and show their animations only from here on; build leaves them
    // idle.
    for (const auto& button : buttons) button->gameObject()->gameObject_start();
    NKAnalytics::setScreenName("Map");
    dailyRewardManager->gameObject()->gameObject_start();
    counters.start();
    refreshMarker();
    play("BGMMap");
    startAutomaticUnlock();
}

// Stops what onStart started by hand, before the base class ends the screen itself.
void Map::onStop(const ContentStackPtr& stack, const nk::Values& rest) {
    for (const auto& button : buttons) button->gameObject()->gameObject_stop();
    counters.stop();
    dailyRewardManager->gameObject()->gameObject_stop();
    Screen::onStop(stack, rest);
}

// Tests whether the next level is earned and, if so, sets the timer that unlocks it. With level 4
// as the highest unlocked, next is 5 and its button is buttons[4]. Nothing happens when no level
// is unlocked, 4 is the last level, 4 is not complete, or the medals fall short: 7 won against 9
// needed waits, 9 is enough.
void Map::startAutomaticUnlock() {
    if (!highestUnlockedLevel) return;
    auto next = static_cast<std::size_t>(highestUnlockedLevel->get("index").asNumber()) + 1;
    if (next > buttons.size()) return;
    const nk::TablePtr& level = buttons[next - 1]->level();
    if (!highestUnlockedLevel->get("savedInfos")["complete"].truthy()) return;
    if (totalMedals < level->get("medalsToUnlock").asNumber(0)) return;
    gameObject().startTimer(kUnlockDelay, [this, next](const NKPausableTimer::TimerEvent&) {
        // A map that has begun to leave unlocks nothing: the next visit tries again.
        if (active() != true) return;
        NKTouchLocker::lockLocalTouch(*this, NKContentStack::kTouchLockMargin);
        unlockLevel(next);
        // The listener takes itself off after one signal, and for that it needs its own handle,
        // which exists only once listen has returned; hence the member. The signal names no level,
        // which is enough as long as one button unlocks at a time. Without the signal the touch
        // lock would stay on.
        unlockListener_ = NKNotification::listen(gameObject().scope(), NKNotification::defaultCenterPtr(),
                                                 MapLevelButton::kLevelUnlocked, [this](const nk::Values&) {
                                                     NKNotification::defaultCenter().deregister(
                                                         MapLevelButton::kLevelUnlocked, unlockListener_);
                                                     NKTouchLocker::unlockTouch(*this);
                                                     return nk::Values{};
                                                 });
    });
}

void Map::unlockLevel(std::size_t index) {
    // Must come before selectedLevelIndex changes, since selectedButton() is looked up through it;
    // afterwards the wrong button would be deselected.
    selectedButton().deselect();
    buttons[index - 1]->unlock();
    // The button's unlock changes only its own flag and animation; this call records the unlocking
    // in the level list.
    levelsManager->setLevelLockedByIndex(static_cast<double>(index), false);
    selectedLevelIndex = index;
    showSelectedLevel();
}

void Map::levelTouched(MapLevelButton::Button& button) {
    if (active() != true || !contentStack()) return;
    const nk::TablePtr& level = button.level();
    if (button.locked()) {
        play("LevelLocked");
        // The bottom popup is pushed first so that it lies beneath the message. The selection
        // stays as it was.
        contentStack()->pushContentAndStart(Value(Constants::popupBottomScriptFile));
        contentStack()->pushContentAndStart(Value(Constants::popupLevelLockedScriptFile),
                                            {Value(Table::record({{"amount", level->get("medalsToUnlock")}}))});
        return;
    }
    auto index = static_cast<std::size_t>(level->get("index").asNumber());
    // Touching the selected level again is silent and does not restart its animation.
    if (index == selectedLevelIndex) return;
    play("LevelSelected");
    // The old button is deselected while selectedLevelIndex still points to it; only then does the
    // index move.
    selectedButton().deselect();
    button.select();
    selectedLevelIndex = index;
    showSelectedLevel();
}

void Map::playButtonEvent() {
    if (active() != true || !contentStack()) return;
    play("Button");
    // The level is captured at the press, so the hangar gets the level that was selected then,
    // whenever the parameters are built. The map's music is not stopped here, unlike on the way
    // home.
    leaveUnderFade(Constants::hangarContentScriptFile,
                   [level = selectedButton().level()] { return Value(Table::record({{"level", level}})); });
}

void Map::homeButtonEvent() {
    // Once the map has begun to leave it is no longer active, so a second press ends here and does
    // not leave twice.
    if (active() != true || !contentStack()) return;
    NKAudio::stopSound(NKAudioConfig::sound("BGMMap"));
    play("Button");
    leaveUnderFade(Constants::homeContentScriptFile);
}

void Map::tutorialButtonEvent() {
    if (active() != true || !contentStack()) return;
    contentStack()->pushContentAndStart(Value(Constants::tutorialContentScriptFile));
}

void Map::dailyRewardButtonEvent() {
    if (active() != true || !contentStack()) return;
    // As for a locked level, the bottom popup goes under the real one. The reward popup receives
    // the map's own manager, not a new one, so both work on the same reward state.
    contentStack()->pushContentAndStart(Value(Constants::popupBottomScriptFile));
    contentStack()->pushContentAndStart(
        Value(Constants::popupDailyRewardScriptFile),
        {Value(Table::record({{"dailyRewardManager", Value(dailyRewardManager)},
                              {"gameObjectNotifications", ContentMapConstants::notifications()}}))});
}

void Map::softCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditSoftCurrency");
}

void Map::hardCurrencyButtonEvent() {
    if (active() == true) CreditButton::openShop(contentStack(), "kCreditHardCurrency");
}

nk::Value moduleValue() {
    NKAudio::loadSoundGroup(NKAudioConfig::group(NKAudioConfig::kGeneralSoundGroup));
    // Each push of the module builds a fresh map from the first argument, so the selection of an
    // earlier visit survives only if it is passed as lastLevelIndex.
    return NKContentStack::contentModule([](ContentStack&, const nk::Values& args) -> nk::DisplayObjectPtr {
        return Map::create(nk::arg(args, 0));
    });
}

}  // namespace ContentMap
