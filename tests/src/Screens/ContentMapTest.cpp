// The level map on the real runtime after a real start-up, on the virtual
// clock: the automatic unlock (when, what is saved, the touch lock), the
// selection a `lastLevelIndex` gives, the taps on level buttons, and the
// roads out (hangar, home, leaving before the unlock). Each case is seeded
// through the levels manager, as finished runs leave the settings, and the
// map is pushed as the debriefing and the home push it: alone on the stack.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Configs/LevelsManagerConfig.hpp"
#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentHangar/ContentHangar.hpp"
#include "Screens/ContentMap/ContentMap.hpp"
#include "Screens/PopupLevelLocked/PopupLevelLocked.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"
#include "nkskeleton/displayadapter.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// One level's saved progress; levels not listed keep their first state.
struct Progress {
    int level;
    bool complete = false, bosses = false, survivors = false, enemies = false;
};

class MapTest : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        runtime.service<nk::Mixer>().keepHistory();
    }

    // Levels 1..unlocked unlocked, with the progress given, written to the settings.
    static void seed(int unlocked, const std::vector<Progress>& progress) {
        auto levels = NKGameLevelsManager::Manager::create(
            NKRequire::require(LevelsManagerConfig::kModulePath).asTable());
        for (const Progress& p : progress) {
            auto saved = levels->getLevelForIndex(p.level)->get("savedInfos").asTable();
            saved->set("complete", p.complete);
            auto medals = saved->get("medals").asTable();
            medals->set("bosses", p.bosses);
            medals->set("survivors", p.survivors);
            medals->set("enemies", p.enemies);
        }
        for (int i = 1; i <= 6; ++i) levels->setLevelLockedByIndex(i, i > unlocked);
    }
    // The home screen gone, the map pushed with `params` and started (its fade still running).
    std::shared_ptr<ContentMap::Map> pushMap(const Value& params = Value()) {
        Main::globalStack()->popContent();
        started = runtime.now();
        auto made = Main::globalStack()->pushContentAndStart(Value(Constants::mapContentScriptFile),
                                                             params.isNil() ? nk::Values{} : nk::Values{params});
        return std::dynamic_pointer_cast<ContentMap::Map>(made);
    }
    // Runs until `ms` after the map's start.
    void runUntil(double ms) { run(started + ms - runtime.now()); }

    // What the settings file holds of level `i`: "locked", "unlocked" or "-" (no entry).
    static std::string savedLock(int i) {
        Value entry = NKTableToFile::read(NKSettings::kFileName)["levelsKey"]["levels"][i];
        if (!entry.isTable()) return "-";
        return entry["locked"].truthy() ? "locked" : "unlocked";
    }
    void tap(double x, double y) {
        auto& touches = runtime.service<nk::TouchInput>();
        touches.touch(nk::TouchPhase::Began, x, y, 0);
        runtime.frame(kFrameMs);
        touches.touch(nk::TouchPhase::Ended, x, y, 0);
        runtime.frame(kFrameMs);
    }
    void tapOn(const MapLevelButton::Button& button) {
        nk::Bounds b = button.touchRect()->contentBounds();
        tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    static std::string stateAnimation(const MapLevelButton::Button& b, const char* state, int track = 0) {
        auto entry = b.skeleton()->getCurrentAnimationData(state, track);
        return entry ? entry->animationName() : "-";
    }
    // What a button shows: "locked", "unlocked" or "selected" (the disc swollen), from its pose.
    static std::string look(const MapLevelButton::Button& b) {
        auto& pose = b.skeleton()->skeleton();
        const auto* disc = pose.findSlot("disc")->attachment;
        if (disc && disc->key == "contentMap/bt_level_locked") return "locked";
        return pose.findBone("disc")->scaleX > 1.1 ? "selected" : "unlocked";
    }
    // The frames the three medal places show, "off" for an empty place.
    static std::string medals(const MapLevelButton::Button& b) {
        std::string out;
        for (const char* slot : {"medal1", "medal2", "medal3"}) {
            const auto* a = b.skeleton()->skeleton().findSlot(slot)->attachment;
            std::string key = a ? a->key : "-";
            out += key == "contentMap/medal_small_off" ? "off " : key == "-" ? "- " : "won ";
        }
        return out;
    }
    // Where the map's own blocker stands: "bottom" (under every control, as built),
    // "top" (over them: touch-locked) or "none".
    static std::string blocker(ContentMap::Map& map) {
        auto lock = NKTouchLocker::touchLock(map);
        if (!lock) return "none";
        return lock == map.childAt(map.numChildren()) ? "top" : lock == map.childAt(1) ? "bottom" : "between";
    }
    static int pips(const std::string& subtitle) {
        int n = 0;
        for (std::size_t at = subtitle.find("\xC2\xAE"); at != std::string::npos; at = subtitle.find("\xC2\xAE", at + 2)) ++n;
        return n;
    }

    double started = 0;
};

// ---- the automatic unlock --------------------------------------------------

struct UnlockCase {
    const char* name;
    int unlocked;
    std::vector<Progress> progress;
    Value lastLevelIndex;
    int selectedBefore;  // the selection before the unlock
    int unlocks;         // the level that unlocks 1000 ms after the start, 0 for none
};

class MapUnlock : public MapTest, public ::testing::WithParamInterface<UnlockCase> {};

// Each step: what is selected, whether the map is touch-locked, the stack,
// and what the settings file says of the level that may unlock.
TEST_P(MapUnlock, OneSecondAfterTheStartTheEarnedLevelUnlocksSavedSelectedAndTouchLocked) {
    const auto& c = GetParam();
    seed(c.unlocked, c.progress);
    int next = c.unlocked + 1;
    auto map = pushMap(c.lastLevelIndex.isNil() ? Value() : Value(Table::record({{"lastLevelIndex", c.lastLevelIndex}})));
    ASSERT_TRUE(map);

    runUntil(980);
    EXPECT_EQ(contents(), "contentMap ");
    EXPECT_EQ(map->selectedLevelIndex, static_cast<std::size_t>(c.selectedBefore));
    EXPECT_EQ(blocker(*map), "bottom");
    if (next <= 6) {
        EXPECT_EQ(savedLock(next), "locked");
    }

    auto mark = historyMark();
    runUntil(1000 + kFrameMs);
    int selectedNow = c.unlocks ? c.unlocks : c.selectedBefore;
    EXPECT_EQ(map->selectedLevelIndex, static_cast<std::size_t>(selectedNow));
    EXPECT_EQ(blocker(*map), c.unlocks ? "top" : "bottom");
    EXPECT_EQ(playedSince(mark, "LevelUnlocked"), c.unlocks ? 1 : 0);
    if (next <= 6) {
        EXPECT_EQ(savedLock(next), c.unlocks ? "unlocked" : "locked");
    }
    if (c.unlocks) {
        const auto& button = *map->buttons[static_cast<std::size_t>(c.unlocks - 1)];
        EXPECT_FALSE(button.locked());
        EXPECT_EQ(stateAnimation(button, "State"), "unlock");
        EXPECT_EQ(NKText::textOf(*map->title), button.level()->get("name").asString());
        EXPECT_EQ(stateAnimation(*map->buttons[static_cast<std::size_t>(c.selectedBefore - 1)], "State"), "deselect");
        // A tap on the level selected before reaches nothing while the unlock plays.
        auto tapMark = historyMark();
        tapOn(*map->buttons[static_cast<std::size_t>(c.selectedBefore - 1)]);
        EXPECT_EQ(map->selectedLevelIndex, static_cast<std::size_t>(c.unlocks));
        EXPECT_EQ(playedSince(tapMark, "LevelSelected"), 0);
        EXPECT_EQ(stateAnimation(button, "Loop", 1), "selected_loop");
    }

    // The unlock is over: the map answers touches again, and nothing more unlocks.
    runUntil(2300);
    EXPECT_EQ(blocker(*map), c.unlocks ? "none" : "bottom");
    if (c.unlocks) {
        EXPECT_EQ(look(*map->buttons[static_cast<std::size_t>(c.unlocks - 1)]), "selected");
        EXPECT_EQ(look(*map->buttons[static_cast<std::size_t>(c.selectedBefore - 1)]), "unlocked");
    }
    EXPECT_EQ(contents(), "contentMap ");
    if (next + 1 <= 6) {
        EXPECT_EQ(savedLock(next + 1), "locked");
    }
    EXPECT_EQ(map->selectedLevelIndex, static_cast<std::size_t>(selectedNow));
    if (c.unlocks && c.selectedBefore != c.unlocks) {
        auto tapMark = historyMark();
        tapOn(*map->buttons[static_cast<std::size_t>(c.selectedBefore - 1)]);
        EXPECT_EQ(map->selectedLevelIndex, static_cast<std::size_t>(c.selectedBefore));
        EXPECT_EQ(playedSince(tapMark, "LevelSelected"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapUnlock,
    ::testing::Values(
        UnlockCase{"FirstWinWithOneMedalUnlocksLevelTwo", 1, {{1, true, true}}, Value(), 1, 2},
        UnlockCase{"ComingBackFromLevelOneTheSameHappens", 1, {{1, true, true}}, Value(1), 1, 2},
        UnlockCase{"CompleteWithoutMedalsUnlocksNothing", 1, {{1, true}}, Value(), 1, 0},
        UnlockCase{"MedalsWithoutTheCompletionUnlockNothing", 1, {{1, false, false, true}}, Value(), 1, 0},
        UnlockCase{"FourMedalsWhenLevelFourNeedsFive", 3, {{1, true, true, true, true}, {3, true, true}}, Value(), 3, 0},
        UnlockCase{"FiveMedalsUnlockLevelFour", 3, {{1, true, true, true, true}, {2, true, true}, {3, true, true}}, Value(2), 2,
                   4},
        UnlockCase{"TheLastLevelHasNoNext", 6,
                   {{1, true, true, true, true}, {2, true, true, true, true}, {6, true, true}}, Value(), 6, 0}),
    [](const ::testing::TestParamInfo<UnlockCase>& info) { return std::string(info.param.name); });

TEST_F(MapTest, LeavingWithinTheFirstSecondUnlocksNothingAndTheNextVisitDoes) {
    seed(1, {{1, true, true}});
    auto map = pushMap();
    runUntil(600);
    NKBackKeyListeners::dispatch("up", "back");  // the home button's action
    runUntil(1500);
    EXPECT_EQ(contents(), "contentHome ");
    EXPECT_EQ(savedLock(2), "locked");
    EXPECT_TRUE(map->buttons[1]->locked());

    map = pushMap();
    runUntil(1100);
    EXPECT_EQ(savedLock(2), "unlocked");
    EXPECT_EQ(map->selectedLevelIndex, 2u);
}

TEST_F(MapTest, LeavingJustBeforeTheUnlockFiresStillUnlocksNothing) {
    seed(1, {{1, true, true}});
    auto map = pushMap();
    runUntil(950);
    map->playButtonEvent();  // the fade to black still covers the map when the second is up
    runUntil(1100);
    EXPECT_EQ(contents(), "contentMap contentFade ");
    EXPECT_EQ(savedLock(2), "locked");
    EXPECT_FALSE(map->buttons[1]->gameObject()->isAlive() && !map->buttons[1]->locked());
}

// ---- the selection ---------------------------------------------------------

struct SelectionCase {
    const char* name;
    Value lastLevelIndex;  // nil: no parameter
    std::size_t selected;
};

class MapSelection : public MapTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(MapSelection, LastLevelIndexSelectsThatUnlockedLevelAndAnythingElseTheHighestUnlocked) {
    const auto& c = GetParam();
    seed(4, {{1, true, true, false, true}});
    auto map = pushMap(c.lastLevelIndex.isNil() ? Value() : Value(Table::record({{"lastLevelIndex", c.lastLevelIndex}})));
    ASSERT_TRUE(map);
    run(900);  // the medals' animations queued after the first look
    EXPECT_EQ(map->selectedLevelIndex, c.selected);
    const auto& level = map->buttons[c.selected - 1]->level();
    EXPECT_EQ(NKText::textOf(*map->title), level->get("name").asString());
    EXPECT_EQ(pips(NKText::textOf(*map->subtitle)), level->get("difficulty").asInt());
    for (std::size_t i = 1; i <= 6; ++i) {
        const auto& b = *map->buttons[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.locked(), i > 4);
        EXPECT_EQ(look(b), i > 4 ? "locked" : i == c.selected ? "selected" : "unlocked");
        EXPECT_EQ(medals(b), i > 4 ? "- - - " : i == 1 ? "won off won " : "off off off ");
        EXPECT_EQ(stateAnimation(b, "Loop", 1), i == c.selected ? "selected_loop" : "-");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, MapSelection,
                         ::testing::Values(SelectionCase{"NoneGivenTheHighestUnlocked", Value(), 4},
                                           SelectionCase{"FromLevelThreeLevelThree", Value(3), 3},
                                           SelectionCase{"FromLevelOneLevelOne", Value(1), 1},
                                           SelectionCase{"ALockedLevelTheHighestUnlocked", Value(5), 4},
                                           SelectionCase{"ZeroTheHighestUnlocked", Value(0), 4},
                                           SelectionCase{"PastTheListTheHighestUnlocked", Value(7), 4},
                                           SelectionCase{"NegativeTheHighestUnlocked", Value(-1), 4},
                                           SelectionCase{"AFractionTheHighestUnlocked", Value(2.5), 4},
                                           SelectionCase{"NotANumberTheHighestUnlocked", Value(std::nan("")), 4},
                                           SelectionCase{"TextTheHighestUnlocked", Value("2"), 4}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// ---- taps and roads out -----------------------------------------------------

TEST_F(MapTest, TappingTheSelectedLevelDoesNothingAndAnotherMovesTheSelectionWithItsSound) {
    seed(3, {{1, true, true}, {2, true}});
    auto map = pushMap();
    run(400);
    ASSERT_EQ(map->selectedLevelIndex, 3u);
    auto mark = historyMark();
    tapOn(*map->buttons[2]);
    EXPECT_EQ(map->selectedLevelIndex, 3u);
    EXPECT_EQ(playedSince(mark, "LevelSelected"), 0);
    EXPECT_EQ(contents(), "contentMap ");

    tapOn(*map->buttons[0]);
    EXPECT_EQ(map->selectedLevelIndex, 1u);
    EXPECT_EQ(playedSince(mark, "LevelSelected"), 1);
    EXPECT_EQ(stateAnimation(*map->buttons[2], "State"), "deselect");
    EXPECT_EQ(stateAnimation(*map->buttons[2], "Loop", 1), "-");
    run(400);
    EXPECT_EQ(look(*map->buttons[2]), "unlocked");
    EXPECT_EQ(look(*map->buttons[0]), "selected");
    EXPECT_EQ(stateAnimation(*map->buttons[0], "Loop", 1), "selected_loop");
    EXPECT_EQ(NKText::textOf(*map->title), "Gryphon Jungle");
    EXPECT_EQ(contents(), "contentMap ");
}

TEST_F(MapTest, PlayLeadsToTheHangarOfTheSelectedLevelWithTheMapMusicGoingOn) {
    seed(2, {{1, true, true}});
    auto map = pushMap(Value(Table::record({{"lastLevelIndex", 1}})));
    run(400);
    tapOn(*map->buttons[1]);
    auto mark = historyMark();
    map->playButtonEvent();
    run(800);
    auto hangar = top<ContentHangar::Hangar>();
    ASSERT_TRUE(hangar) << contents();
    EXPECT_EQ(contents(), "contentHangar ");
    EXPECT_EQ(hangar->level, map->buttons[1]->level());
    EXPECT_EQ(hangar->level->get("index"), Value(2));
    EXPECT_EQ(playedSince(mark, "Button"), 1);
    for (const auto& e : runtime.service<nk::Mixer>().history())
        EXPECT_FALSE(e.kind == nk::MixerEvent::Kind::Stop && std::filesystem::path(e.file).filename() ==
                                                                   std::filesystem::path(NKAudioConfig::sound("BGMMap")["file"].asString("")).filename());
}

TEST_F(MapTest, HomeButtonAndBackKeyLeadHomeOnceAndTheScreenNameIsMapOnEachStart) {
    NKAnalytics::clearSent();
    auto map = pushMap();
    run(400);
    map->homeButtonEvent();
    map->homeButtonEvent();  // leaving already: nothing more
    run(800);
    EXPECT_EQ(contents(), "contentHome ");
    map = pushMap();
    run(400);
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(800);
    EXPECT_EQ(contents(), "contentHome ");
    int maps = 0;
    for (const auto& view : NKAnalytics::sent().views) maps += view.screenName == "Map" ? 1 : 0;
    EXPECT_EQ(maps, 2);
}

TEST_F(MapTest, TheMarkerFollowsTheDailyRewardWhileTheMapRuns) {
    auto map = pushMap();
    run(400);
    auto setActive = [](bool active, const char* phase) {
        NKSettings::write("kDailyReward", Value(Table::record({{"day", 2}, {"active", active}})));
        NKNotification::defaultCenter().notify(Value(Table::list({"kDailyReward", phase})));
    };
    setActive(true, "started");
    EXPECT_TRUE(map->dailyRewardMarker->isVisible());
    setActive(false, "claimed");
    EXPECT_FALSE(map->dailyRewardMarker->isVisible());
    setActive(true, "started");
    EXPECT_TRUE(map->dailyRewardMarker->isVisible());
}

// On the 480-point screen "Thunderbird Bridge" at size 34 is wider than the
// room left of the coin counter: it shrinks into it, its left edge kept;
// "Gryphon Jungle" fits at its size.
TEST_F(MapTest, ALongLevelNameStaysLeftOfTheCoinCounter) {
    // The first line of the bitmap string: its glyphs, without the text's 300-point box.
    auto glyphs = [](const ContentMap::Map& m) {
        return std::dynamic_pointer_cast<nk::Group>(m.title)->childAt(1)->contentBounds();
    };
    seed(6, {});
    auto map = pushMap(Value(Table::record({{"lastLevelIndex", 6}})));
    run(400);
    auto room = map->counters.soft->contentBounds().xMin;
    auto longName = glyphs(*map);
    EXPECT_EQ(NKText::textOf(*map->title), "Thunderbird Bridge");
    EXPECT_LT(longName.xMax, room);
    EXPECT_LT(map->title->xScale(), 1);
    tapOn(*map->buttons[0]);
    auto shortName = glyphs(*map);
    EXPECT_DOUBLE_EQ(map->title->xScale(), 1);
    EXPECT_NEAR(shortName.xMin, longName.xMin, 1.5);
    EXPECT_LT(shortName.xMax, room);
}

TEST(MapTexts, DifficultyShowsOnePipPerPointAndALineBreak) {
    EXPECT_EQ(ContentMap::difficultyText(0), "Difficulty \n");
    EXPECT_EQ(ContentMap::difficultyText(3), "Difficulty \xC2\xAE\xC2\xAE\xC2\xAE\n");
}

// ---- the popups and the help over the map ------------------------------------

TEST_F(MapTest, ALockedLevelOpensItsPopupWithTheMedalsItNeedsNotTheMedalsMissing) {
    seed(2, {{1, true, true}});  // one medal; level 4 needs five
    auto map = pushMap();
    run(400);
    auto mark = historyMark();
    tapOn(*map->buttons[3]);
    run(500);
    EXPECT_EQ(contents(), "contentMap popupBottom popupLevelLocked ");
    EXPECT_EQ(playedSince(mark, "LevelLocked"), 1);
    auto popup = top<PopupLevelLocked::LevelLocked>();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->amount, 5);
    shot("map-level-locked.png");
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(800);
    EXPECT_EQ(contents(), "contentMap ");
    EXPECT_EQ(map->selectedLevelIndex, 2u);
}

TEST_F(MapTest, DailyOpensItsPopupOverTheBackdropWithTheMapsManager) {
    auto map = pushMap();
    run(400);
    map->dailyRewardButtonEvent();
    run(500);
    EXPECT_EQ(contents(), "contentMap popupBottom popupDailyReward ");
    run(3000);  // the day's move and its reward, come in
    shot("map-daily-reward.png");
}

TEST_F(MapTest, HelpShowsSixPagesOverTheMapThenTheBackKeyLeadsHome) {
    seed(3, {});
    auto map = pushMap(Value(Table::record({{"lastLevelIndex", 2}})));
    run(400);
    map->tutorialButtonEvent();
    run(500);
    EXPECT_EQ(contents(), "contentMap contentTutorial ");
    shot("map-help-page-1.png");
    const auto& s = NKScreenDimensions::screen();
    for (int page = 1; page <= 6; ++page) {
        tap(s.centerX, s.centerY);
        run(100);
    }
    run(600);
    EXPECT_EQ(contents(), "contentMap ");
    EXPECT_EQ(map->selectedLevelIndex, 2u);
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(800);
    EXPECT_EQ(contents(), "contentHome ");
}

TEST_F(MapTest, TheBackKeyClosesTheHelpFirstAndThenLeadsHome) {
    auto map = pushMap();
    run(400);
    map->tutorialButtonEvent();
    run(500);
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(600);
    EXPECT_EQ(contents(), "contentMap ");
    EXPECT_TRUE(NKBackKeyListeners::dispatch("up", "back"));
    run(800);
    EXPECT_EQ(contents(), "contentHome ");
}

// ---- the level button's skeleton file -------------------------------------

// Every animation the button plays (and the three medal wins nothing plays
// yet) is there with a length, "unlock" about a second (the map's touch lock
// lasts as long); the two texts are attachments of their slots.
TEST(MapLevelButtonFile, HoldsEveryAnimationWithALengthAndTheTwoTexts) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto data = displayadapter::readSkeletonData(std::string(Constants::mapContentResourcesFolder) +
                                                     MapLevelButton::kSkeletonFile,
                                                 NKSkeleton::kDataScale);
    for (const char* name : {"locked", "unlocked", "selected", "medal1", "medal2", "medal3", "unlock", "select",
                             "deselect", "win_medal1", "win_medal2", "win_medal3", "selected_loop"}) {
        const auto* animation = data->findAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        EXPECT_GT(animation->duration(), 0) << name;
    }
    EXPECT_NEAR(data->findAnimation("unlock")->duration(), 1.0, 0.1);
    EXPECT_NE(data->defaultSkin->find(data->findSlot("levelnumber"), "_txt/levelnumber"), nullptr);
    EXPECT_NE(data->defaultSkin->find(data->findSlot("medalsnumber"), "_txt/medalsnumber"), nullptr);
}

// ---- what the player sees ---------------------------------------------------

TEST_F(MapTest, ScreenshotsAtRestAndMidUnlock) {
    seed(1, {{1, true, true, false, true}});
    auto map = pushMap();
    runUntil(900);
    shot("map-at-rest.png");
    runUntil(1400);
    shot("map-mid-unlock.png");
    runUntil(2500);
    shot("map-after-unlock.png");
    EXPECT_EQ(map->selectedLevelIndex, 2u);
}

}  // namespace
