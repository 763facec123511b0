// The hangar and the mission briefing on the real runtime after a real
// start-up, on the virtual clock: the rows and counters after upgrades, the
// missing-credit popup, the helicopter's drones, the briefing's speech and
// best score, and the road from the hangar into a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentHangar/ContentHangar.hpp"
#include "Screens/ContentPreGame/ContentPreGame.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Error.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKHighScoresManager.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

class HangarBriefing : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        runtime.service<nk::Mixer>().keepHistory();
    }
    template <class T>
    std::shared_ptr<T> pushScreen(const char* path, const nk::TablePtr& level) {
        auto made = Main::globalStack()->pushContentAndStart(Value(path), {Value(Table::record({{"level", level}}))});
        run(500);
        return std::dynamic_pointer_cast<T>(made);
    }
    std::shared_ptr<ContentHangar::Hangar> hangar() {
        return pushScreen<ContentHangar::Hangar>(Constants::hangarContentScriptFile, level1());
    }
    static const ContentHangar::Row& rowOf(const ContentHangar::Hangar& h, const std::string& id) {
        for (const auto& row : h.rows)
            if (row.id == id) return row;
        throw std::runtime_error("no row " + id);
    }
    static int litBars(const ContentHangar::Row& row) {
        int lit = 0;
        for (const auto& bar : row.litBars) lit += bar->isVisible() ? 1 : 0;
        return lit;
    }
    void tap(double x, double y) {
        auto& touches = runtime.service<nk::TouchInput>();
        touches.touch(nk::TouchPhase::Began, x, y, 0);
        runtime.frame(kFrameMs);
        touches.touch(nk::TouchPhase::Ended, x, y, 0);
        runtime.frame(kFrameMs);
    }
    void tapOn(const nk::DisplayObjectPtr& object) {
        nk::Bounds b = object->contentBounds();
        tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    static bool pressBack() { return NKBackKeyListeners::dispatch("up", "back"); }
    static double coins() { return NKCredits::getCredits("kCreditSoftCurrency"); }
    static double gems() { return NKCredits::getCredits("kCreditHardCurrency"); }
    static std::string counterLabel(const std::shared_ptr<CreditButton::Counter>& c) {
        return widget_button::asButton(c->button)->getLabel();
    }
};

TEST_F(HangarBriefing, RowsShowNameBarsPriceAndButtonInTheConfiguredOrder) {
    auto h = hangar();
    ASSERT_TRUE(h);
    ASSERT_EQ(h->rows.size(), 9u);
    EXPECT_EQ(h->rows[0].id, "kVehiclePlayer");
    EXPECT_EQ(h->rows[6].id, "kSideWeaponDrones");
    for (const auto& row : h->rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.litBars.size(), static_cast<std::size_t>(row.upgradable->getMaxLevel() - 1));
        EXPECT_EQ(litBars(row), row.upgradable->getLevel() - 1);
        EXPECT_EQ(row.price != nullptr, row.upgradable->getLevel() < row.upgradable->getMaxLevel());
        EXPECT_EQ(row.button->currentState().asBool(), row.upgradable->getLevel() < row.upgradable->getMaxLevel());
    }
    // The sixth id opens the second column, level with the first.
    EXPECT_DOUBLE_EQ(h->rows[5].group->y(), h->rows[0].group->y());
    EXPECT_GT(h->rows[5].group->x(), h->rows[0].group->x());
    EXPECT_EQ(playedSince(0, "BGMMap"), 1);
    shot("hangar-at-rest.png");
}

// One upgrade tap from a starting level with a given purse.
struct UpgradeCase {
    const char* name;
    const char* id;
    int startLevel;     // 0: the last level
    double coins, gems;
    int levelAfter;     // 0: the last level
    bool popupOpens;
};

class HangarUpgrade : public HangarBriefing, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(HangarUpgrade, OneTapSpendsLightsMaxesOrAsksForCreditAsThePriceAllows) {
    const auto& c = GetParam();
    NKCredits::setCredits("kCreditSoftCurrency", Value(c.coins));
    NKCredits::setCredits("kCreditHardCurrency", Value(c.gems));
    auto h = hangar();
    ASSERT_TRUE(h);
    const auto& row0 = rowOf(*h, c.id);
    int maxLevel = row0.upgradable->getMaxLevel();
    row0.upgradable->setLevel(c.startLevel == 0 ? maxLevel : c.startLevel);
    Main::globalStack()->popContent();  // rebuilt below with the level set
    run(100);
    h = hangar();
    const auto& row = rowOf(*h, c.id);
    auto index = static_cast<std::size_t>(&row - h->rows.data());
    double coinsBefore = coins(), gemsBefore = gems();
    Value price = row.upgradable->getNextLevelPrice(ContentHangar::kCurrency);

    h->upgradeButtonEvent(index);
    run(600);

    int expected = c.levelAfter == 0 ? maxLevel : c.levelAfter;
    EXPECT_EQ(row.upgradable->getLevel(), expected);
    EXPECT_EQ(litBars(row), expected - 1);
    EXPECT_EQ(row.price != nullptr, expected < maxLevel);
    EXPECT_EQ(row.button->currentState().asBool(), expected < maxLevel);
    bool bought = expected != (c.startLevel == 0 ? maxLevel : c.startLevel);
    double spentCoins = bought ? price["kCreditSoftCurrency"].asNumber(0) : 0;
    double spentGems = bought ? price["kCreditHardCurrency"].asNumber(0) : 0;
    EXPECT_DOUBLE_EQ(coins(), coinsBefore - spentCoins);
    EXPECT_DOUBLE_EQ(gems(), gemsBefore - spentGems);
    EXPECT_EQ(counterLabel(h->counters.soft), std::to_string(static_cast<long long>(coins())));
    EXPECT_EQ(counterLabel(h->counters.hard), std::to_string(static_cast<long long>(gems())));
    if (row.priceText) {
        auto next = row.upgradable->getNextLevelPrice(ContentHangar::kCurrency);
        for (const auto& [credit, quantity] : next.asTable()->entries())
            EXPECT_EQ(NKText::textOf(*row.priceText), std::to_string(static_cast<long long>(quantity.asNumber())));
    }
    EXPECT_EQ(topType(), c.popupOpens ? "popupMissingCredit" : "contentHangar") << contents();
}

std::string caseName(const ::testing::TestParamInfo<UpgradeCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Table, HangarUpgrade,
    ::testing::Values(UpgradeCase{"ArmourBelowTheTop", "kVehiclePlayer", 1, 5000, 0, 2, false},
                      UpgradeCase{"ArmourBuysItsLastLevel", "kVehiclePlayer", 7, 50000, 0, 0, false},
                      UpgradeCase{"ArmourAtItsLastLevelDoesNothing", "kVehiclePlayer", 0, 50000, 0, 0, false},
                      UpgradeCase{"ArmourShortOfCoins", "kVehiclePlayer", 1, 0, 500, 1, true},
                      UpgradeCase{"DronesPaidInGems", "kSideWeaponDrones", 1, 0, 500, 2, false},
                      UpgradeCase{"DronesShortOfGems", "kSideWeaponDrones", 1, 50000, 0, 1, true}),
    caseName);

TEST_F(HangarBriefing, DronesTwoToThreeAppearOnTheirTimerAndStoppingTheHangarDropsThem) {
    NKCredits::setCredits("kCreditHardCurrency", Value(5000));
    auto h = hangar();
    const auto& row = rowOf(*h, "kSideWeaponDrones");
    auto index = static_cast<std::size_t>(&row - h->rows.data());
    // Levels 1-2 hold one drone, 3-4 two, 5-6 three.
    while (h->currentSetup.drones < 2) h->upgradeButtonEvent(index);
    run(1000);
    while (row.upgradable->getLevel() < 5) {
        auto mark = historyMark();
        h->upgradeButtonEvent(index);
        if (h->currentSetup.drones < 3) continue;
        EXPECT_FALSE(h->drones[2]->isVisible());
        run(380);
        EXPECT_FALSE(h->drones[2]->isVisible());
        EXPECT_EQ(playedSince(mark, "DroneUpgrade"), 0);
        run(60);
        EXPECT_TRUE(h->drones[2]->isVisible());
        EXPECT_EQ(playedSince(mark, "DroneUpgrade"), 1);
    }
    shot("hangar-mid-upgrade.png");

    // Back to two drones, then one more drone bought and the hangar left at once.
    row.upgradable->setLevel(4);
    Main::globalStack()->popContent();
    run(100);
    h = hangar();
    auto mark = historyMark();
    const auto& again = rowOf(*h, "kSideWeaponDrones");
    h->upgradeButtonEvent(static_cast<std::size_t>(&again - h->rows.data()));
    Main::globalStack()->popContent();
    run(1000);
    EXPECT_EQ(playedSince(mark, "DroneUpgrade"), 0);
}

TEST_F(HangarBriefing, ShortOfCreditTheBackdropAndPopupOpenAndTheirCloseLeavesTheBackKeyToTheHangar) {
    NKCredits::setCredits("kCreditSoftCurrency", Value(0));
    auto h = hangar();
    h->upgradeButtonEvent(0);
    run(600);
    EXPECT_EQ(contents(), "contentHome contentHangar popupBottom popupMissingCredit ");
    pressBack();
    run(800);
    EXPECT_EQ(contents(), "contentHome contentHangar ");
    pressBack();
    run(800);
    EXPECT_EQ(contents(), "contentHome contentMap ") << "the hangar's Back leads to the map";
}

struct SpeechCase {
    bool bosses, survivors, enemies;
    const char* speech;
};

class BriefingSpeech : public ::testing::TestWithParam<SpeechCase> {};

TEST_P(BriefingSpeech, NamesTheNextGoalOfTheMedalsWon) {
    const auto& c = GetParam();
    EXPECT_STREQ(ContentPreGame::makeSpeech({c.bosses, c.survivors, c.enemies}), c.speech);
}

constexpr const char* kBoss = "Find and destroy the enemy boss in this area!";
constexpr const char* kSurvivors =
    "This time, I want you to rescue all of the survivors in this area. Leave no one behind!";
constexpr const char* kEnemies =
    "Now, for the hardest mission yet: Can you go through this area destroying every single enemy?";
constexpr const char* kCleared = "Congratulations, soldier! You've cleared the area!";

INSTANTIATE_TEST_SUITE_P(AllEightMedalSets, BriefingSpeech,
                         ::testing::Values(SpeechCase{false, false, false, kBoss}, SpeechCase{false, false, true, kBoss},
                                           SpeechCase{false, true, false, kBoss}, SpeechCase{false, true, true, kBoss},
                                           SpeechCase{true, false, false, kSurvivors},
                                           SpeechCase{true, false, true, kSurvivors},
                                           SpeechCase{true, true, false, kEnemies},
                                           SpeechCase{true, true, true, kCleared}),
                         [](const ::testing::TestParamInfo<SpeechCase>& info) {
                             const auto& c = info.param;
                             return std::string(c.bosses ? "Boss" : "NoBoss") + (c.survivors ? "Survivors" : "NoSurvivors") +
                                    (c.enemies ? "Enemies" : "NoEnemies");
                         });

TEST_F(HangarBriefing, ABriefingOfANeverPlayedLevelShowsBestZeroAndCreatesItsRecord) {
    auto level = levelpush::levelRecord(3);
    auto mark = historyMark();
    auto b = pushScreen<ContentPreGame::PreGame>(Constants::preGameContentScriptFile, level);
    ASSERT_TRUE(b);
    EXPECT_EQ(NKText::textOf(*b->title), "Mission 03");
    EXPECT_EQ(NKText::textOf(*b->bestText), "Best: 0");
    EXPECT_FALSE(NKSettings::read("Level3", Value()).isNil());
    EXPECT_EQ(playedSince(mark, "BGMMenu"), 1);
}

TEST_F(HangarBriefing, StartMissionOnlyOnceSlidInThenNothingAnswersUntilTheRunStarts) {
    auto level = level1();
    auto b = Main::globalStack()->pushContentAndStart(Value(Constants::preGameContentScriptFile),
                                                      {Value(Table::record({{"level", level}}))});
    auto briefing = std::dynamic_pointer_cast<ContentPreGame::PreGame>(b);
    ASSERT_TRUE(briefing);
    run(250);
    // Still beside the left edge: a tap where it will stand reaches nothing.
    briefing->startButtonEvent();
    EXPECT_EQ(briefing->active(), std::optional<bool>(true));
    run(400);
    ASSERT_TRUE(briefing->startReady);
    auto mark = historyMark();
    tapOn(briefing->startButton);
    EXPECT_EQ(briefing->active(), std::optional<bool>(false));
    EXPECT_EQ(playedSince(mark, "ExitPreGame"), 1);
    EXPECT_FALSE(pressBack() && topType() != "contentPreGame");
    tapOn(briefing->backButton);
    run(100);
    EXPECT_EQ(topType(), "contentPreGame");
    run(800);
    EXPECT_EQ(topType(), "Game") << contents();
}

TEST_F(HangarBriefing, DoneReachesTheBriefingAndItsBackReturnsToTheHangarOfTheSameLevel) {
    Main::globalStack()->popContent();  // the home screen
    auto h = hangar();
    ASSERT_TRUE(h) << contents();
    auto level = h->level;
    auto mark = historyMark();
    h->playButtonEvent();
    run(800);
    auto b = top<ContentPreGame::PreGame>();
    ASSERT_TRUE(b) << contents();
    EXPECT_EQ(b->level, level);
    EXPECT_EQ(playedSince(mark, "BGMMenu"), 1);
    pressBack();
    run(800);
    auto again = top<ContentHangar::Hangar>();
    ASSERT_TRUE(again) << contents();
    EXPECT_EQ(again->level, level);
    EXPECT_EQ(Main::globalStack()->numContents(), 1u);
}

TEST_F(HangarBriefing, ALevelThatIsNoLevelRecordStopsNamingLevel) {
    for (const Value& bad : {Value(), Value(3), Value(Table::record({{"name", "x"}}))}) {
        auto params = Value(Table::record({{"level", bad}}));
        EXPECT_THROW(
            {
                try {
                    ContentHangar::Hangar::create(params);
                } catch (const std::exception& e) {
                    EXPECT_NE(std::string(e.what()).find("`level`"), std::string::npos) << e.what();
                    throw;
                }
            },
            std::exception);
        EXPECT_THROW(ContentPreGame::PreGame::create(params), std::exception);
    }
}

}  // namespace
