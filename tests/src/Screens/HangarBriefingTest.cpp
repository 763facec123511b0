// The hangar and the mission briefing on the real runtime after a real
// start-up, on the virtual clock: the rows and counters after upgrades, the
// missing-credit popup, the helicopter's drones, the briefing's speech and
// best score, and the road from the hangar into a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "Main.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "Screens/ContentHangar/ContentHangar.hpp"
#include "Screens/ContentPreGame/ContentPreGame.hpp"
#include "Screens/ItemUpgrades.hpp"
#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Error.hpp"
#include "engine/input/TouchInput.hpp"
#include "nkquarnlibrary/NKAnalytics.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKHighScoresManager.hpp"
#include "nkquarnlibrary/NKProducts.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "nkquarnlibrary/NKTableToFile.hpp"
#include "nkquarnlibrary/NKUpgradables.hpp"
#include "nkquarnlibrary/NKText.hpp"
#include "nkquarnlibrary/widgetLibrary/widget_button.hpp"
#include "nkskeleton/NKSkeleton.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using nk::Table;
using nk::Value;

// Base of the suites here that need the running game. The helpers either open a screen and let
// virtual time pass, or read back state such as lit bars, credits and counter labels.
class HangarBriefing : public gametest::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        // Turned on before a test opens a screen, because the tests later count sounds from a mark
        // in the history. The base set-up must come first, as it readies the runtime.
        runtime.service<nk::Mixer>().keepHistory();
    }
    template <class T>
    std::shared_ptr<T> pushScreen(const char* path, const nk::TablePtr& level) {
        // The level travels inside a parameter table under the key `level`. The 500 ms that follow
        // let the screen settle, so tests that look at the first moments of a screen push it
        // themselves.
        auto made = Main::globalStack()->pushContentAndStart(Value(path), {Value(Table::record({{"level", level}}))});
        run(500);
        // Gives null when the screen made is of another type, which is why callers assert on the
        // result.
        return std::dynamic_pointer_cast<T>(made);
    }
    std::shared_ptr<ContentHangar::Hangar> hangar() {
        return pushScreen<ContentHangar::Hangar>(Constants::hangarContentScriptFile, level1());
    }
    // Returns a reference into the hangar's own `rows`, valid while that hangar lives. Callers
    // rely on this to work out the row's index by pointer subtraction, so it must not become a
    // copy.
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
    // The press and the release each get a frame of their own, so the game sees the finger down
    // before it sees it lifted.
    void tap(double x, double y) {
        auto& touches = runtime.service<nk::TouchInput>();
        touches.touch(nk::TouchPhase::Began, x, y, 0);
        runtime.frame(kFrameMs);
        touches.touch(nk::TouchPhase::Ended, x, y, 0);
        runtime.frame(kFrameMs);
    }
    // Aims at the centre of the object's current bounds, so an object that is still sliding is
    // tapped where it stands now.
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
        // Level 1 has no bar of its own: an item of eight levels has seven bars, and at level 3
        // two of them are lit.
        EXPECT_EQ(row.litBars.size(), static_cast<std::size_t>(row.upgradable->getMaxLevel() - 1));
        EXPECT_EQ(litBars(row), row.upgradable->getLevel() - 1);
        // A price and an enabled button belong to a row that can still go up. At the last level
        // the price object is absent and the button is off.
        EXPECT_EQ(row.price != nullptr, row.upgradable->getLevel() < row.upgradable->getMaxLevel());
        EXPECT_EQ(row.button->currentState().asBool(), row.upgradable->getLevel() < row.upgradable->getMaxLevel());
    }
    // The sixth id opens the second column, level with the first.
    EXPECT_DOUBLE_EQ(h->rows[5].group->y(), h->rows[0].group->y());
    EXPECT_GT(h->rows[5].group->x(), h->rows[0].group->x());
    // Mark 0 is the start of the history, so this counts the music from set-up onwards.
    EXPECT_EQ(playedSince(0, "BGMMap"), 1);
    run(600);  // the helicopter has put on its parts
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
    // Defaults to false so that the other cases in the table can leave it out.
    bool oneLevel = false;  // the item's upgrade replaced by one of a single level
};

class HangarUpgrade : public HangarBriefing, public ::testing::WithParamInterface<UpgradeCase> {};

// The hangar is opened twice: first to reach the item's upgradable and set its level, then again
// so that the rows are built from that level. The handler is then called once and the level, bars,
// saved purchases, purse, counters and top screen are compared.
TEST_P(HangarUpgrade, OneTapSpendsLightsMaxesOrAsksForCreditAsThePriceAllows) {
    const auto& c = GetParam();
    NKCredits::setCredits("kCreditSoftCurrency", Value(c.coins));
    NKCredits::setCredits("kCreditHardCurrency", Value(c.gems));
    if (c.oneLevel) {
        auto price = Table::record({{"currency", Table::record({{"kCreditSoftCurrency", 100}})}});
        // Swapped in the game's item data before the hangar is created, because the rows take
        // their upgradables from there. With `maxLevel` 1 the row should have no bars, no price
        // and a disabled button.
        nk::rt().global("GameItemsData")["allItems"][c.id].asTable()->set(
            "upgradable", Value(NKUpgradables::Upgradable::create(
                              "kOneLevelUpgradable", Table::record({{"maxLevel", 1}, {"chargeCredits", price}}))));
    }
    auto h = hangar();
    ASSERT_TRUE(h);
    const auto& row0 = rowOf(*h, c.id);
    int maxLevel = row0.upgradable->getMaxLevel();
    // A start level of 0 stands for the last level, so the table need not know how many levels an
    // item has.
    row0.upgradable->setLevel(c.startLevel == 0 ? maxLevel : c.startLevel);
    Main::globalStack()->popContent();  // rebuilt below with the level set
    run(100);
    // Replacing `h` lets go of the first hangar, so `row0` must not be read from here on.
    h = hangar();
    const auto& row = rowOf(*h, c.id);
    // The handler takes a position, found here as the distance of the row from the start of the
    // vector. It works because `row` is a reference into that vector.
    auto index = static_cast<std::size_t>(&row - h->rows.data());
    double coinsBefore = coins(), gemsBefore = gems();
    // Taken before the tap, since after a purchase the same call gives the price of the level
    // after that.
    Value price = row.upgradable->getNextLevelPrice(ContentHangar::kCurrency);

    h->upgradeButtonEvent(index);
    run(600);

    int expected = c.levelAfter == 0 ? maxLevel : c.levelAfter;
    EXPECT_EQ(row.upgradable->getLevel(), expected);
    EXPECT_EQ(row.litBars.size(), static_cast<std::size_t>(maxLevel - 1));
    EXPECT_EQ(litBars(row), expected - 1);
    // The products file stores purchases, not levels, so level 2 is a count of 1. An item with no
    // entry reads as 0, which matches level 1.
    EXPECT_EQ(NKTableToFile::read(NKProducts::kFileName)[row.upgradable->name()]["purchaseCount"].asNumber(0),
              expected - 1);
    EXPECT_EQ(row.price != nullptr, expected < maxLevel);
    EXPECT_EQ(row.button->currentState().asBool(), expected < maxLevel);
    // A purchase is recognised by the level having moved. From 1 to an expected 2 something was
    // bought; from the last level to the last level nothing was, and both purses must stay as they
    // were.
    bool bought = expected != (c.startLevel == 0 ? maxLevel : c.startLevel);
    // A currency missing from the price counts as 0, so drones paid in gems must leave the coins
    // untouched.
    double spentCoins = bought ? price["kCreditSoftCurrency"].asNumber(0) : 0;
    double spentGems = bought ? price["kCreditHardCurrency"].asNumber(0) : 0;
    EXPECT_DOUBLE_EQ(coins(), coinsBefore - spentCoins);
    EXPECT_DOUBLE_EQ(gems(), gemsBefore - spentGems);
    // The labels show whole numbers without decimals, hence the cast before the comparison with
    // the purse.
    EXPECT_EQ(counterLabel(h->counters.soft), std::to_string(static_cast<long long>(coins())));
    EXPECT_EQ(counterLabel(h->counters.hard), std::to_string(static_cast<long long>(gems())));
    // At the last level there is no price text and the check is skipped. One text is compared with
    // each quantity in the price, which suits prices in a single currency.
    if (row.priceText) {
        auto next = row.upgradable->getNextLevelPrice(ContentHangar::kCurrency);
        for (const auto& [credit, quantity] : next.asTable()->entries())
            EXPECT_EQ(NKText::textOf(*row.priceText), std::to_string(static_cast<long long>(quantity.asNumber())));
    }
    EXPECT_EQ(topType(), c.popupOpens ? "popupMissingCredit" : "contentHangar") << contents();
}

// Serves the case structs that have a `name` field. GoogleTest requires these names to be unique
// within a suite and made of letters and digits, so a new case must follow that.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// In the first two numbers after the id, 1 and 5000 mean level 1 with 5000 coins. The
// short-of-credit cases hold plenty of the other currency, which shows that coins do not pay for
// drones nor gems for armour.
INSTANTIATE_TEST_SUITE_P(
    Table, HangarUpgrade,
    ::testing::Values(UpgradeCase{"ArmourBelowTheTop", "kVehiclePlayer", 1, 5000, 0, 2, false},
                      UpgradeCase{"ArmourBuysItsLastLevel", "kVehiclePlayer", 7, 50000, 0, 0, false},
                      UpgradeCase{"ArmourAtItsLastLevelDoesNothing", "kVehiclePlayer", 0, 50000, 0, 0, false},
                      UpgradeCase{"OneLevelItemHasNoBarsNoPriceAndDoesNothing", "kPowerupRepair", 0, 50000, 0, 0,
                                  false, true},
                      UpgradeCase{"ArmourShortOfCoins", "kVehiclePlayer", 1, 0, 500, 1, true},
                      UpgradeCase{"DronesPaidInGems", "kSideWeaponDrones", 1, 0, 500, 2, false},
                      UpgradeCase{"DronesShortOfGems", "kSideWeaponDrones", 1, 50000, 0, 1, true}),
    caseName<UpgradeCase>);

TEST_F(HangarBriefing, DronesTwoToThreeAppearOnTheirTimerAndStoppingTheHangarDropsThem) {
    NKCredits::setCredits("kCreditHardCurrency", Value(5000));
    auto h = hangar();
    const auto& row = rowOf(*h, "kSideWeaponDrones");
    auto index = static_cast<std::size_t>(&row - h->rows.data());
    // Levels 1-2 hold one drone, 3-4 two, 5-6 three.
    while (h->currentSetup.drones < 2) h->upgradeButtonEvent(index);
    // Lets the second drone's timer run out, so that its sound and animation do not fall into the
    // measurements for the third.
    run(1000);
    while (row.upgradable->getLevel() < 5) {
        auto mark = historyMark();
        h->upgradeButtonEvent(index);
        // From level 3 the first tap reaches 4, still two drones, and goes round again. The next
        // reaches 5, the first level with three, and goes on to the timing checks.
        if (h->currentSetup.drones < 3) continue;
        // These two waits bracket the timer: nothing may have started 380 ms after the tap, and 60
        // ms later, at 440 ms, both the animation and its sound must have.
        run(380);
        EXPECT_EQ(playing(h->chopper, ContentHangar::kChopperState, 3), "");
        EXPECT_EQ(playedSince(mark, "DroneUpgrade"), 0);
        run(60);
        EXPECT_EQ(playing(h->chopper, ContentHangar::kChopperState, 3), "get_drone3");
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
    // Popped with no time run since the tap, so the timer is still pending. The 1000 ms afterwards
    // reach well past the moment it would have fired, and the sound must still be missing.
    Main::globalStack()->popContent();
    run(1000);
    EXPECT_EQ(playedSince(mark, "DroneUpgrade"), 0);
}

// What the helicopter puts on when the hangar opens, from the items' levels.
struct EntryCase {
    const char* name;
    int armourLevel, gunLevel, droneLevel;
    std::vector<std::string> track0;
};

class HangarEntry : public HangarBriefing, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(HangarEntry, TheHelicopterPutsOnItsArmourGunAndDronesInTurn) {
    const auto& c = GetParam();
    // The levels must be in place before the hangar opens, because the opening animations are
    // chosen from them.
    ASSERT_TRUE(ItemUpgrades::restoreLevels(
        {{"kVehiclePlayer", c.armourLevel}, {"kWeaponMachineGun", c.gunLevel}, {"kSideWeaponDrones", c.droneLevel}}));
    // Pushed directly, as `pushScreen` would let 500 ms go by before the recording of the tracks
    // begins.
    auto made = Main::globalStack()->pushContentAndStart(Value(Constants::hangarContentScriptFile),
                                                         {Value(Table::record({{"level", level1()}}))});
    auto h = std::dynamic_pointer_cast<ContentHangar::Hangar>(made);
    ASSERT_TRUE(h);
    auto tracks = playedOn(h->chopper, ContentHangar::kChopperState, 5, 1200);
    EXPECT_EQ(tracks[0], c.track0);
    // The three parts follow one another on track 0, so the other four recorded tracks must stay
    // empty during the opening.
    for (int track = 1; track <= 4; ++track) EXPECT_TRUE(tracks[static_cast<std::size_t>(track)].empty()) << track;
}

// The cases sample the steps of each part. Armour at 1, 4 and 8 gives the first, second and third
// plate; the gun at 1, 4 and 7 gives the small machine gun, the big cannon and the big machine
// gun.
INSTANTIATE_TEST_SUITE_P(
    Table, HangarEntry,
    ::testing::Values(EntryCase{"SecondArmourBigMachineGunOneDrone", 4, 7, 1, {"armor2", "big_mg", "drone1"}},
                      EntryCase{"EverythingAtLevelOne", 1, 1, 1, {"armor1", "small_mg", "drone1"}},
                      EntryCase{"ThirdArmourBigCannonFourDrones", 8, 4, 7, {"armor3", "big_cannon", "drone4"}}),
    caseName<EntryCase>);

// One upgrade bought in the hangar, and what the helicopter does about it.
struct RefreshCase {
    const char* name;
    const char* id;
    int startLevel;
    const char* animation;  // on track 0; "" for none
    const char* sound;      // nullptr: no part sound
};

class HangarRefresh : public HangarBriefing, public ::testing::WithParamInterface<RefreshCase> {};

// The helicopter must react when an upgrade changes the part it wears, and stay still when the
// level rises within the same part or the item is not worn at all.
TEST_P(HangarRefresh, AChangedArmourOrGunPlaysItsUpgradeAndSoundOtherUpgradesNothing) {
    const auto& c = GetParam();
    NKCredits::setCredits("kCreditSoftCurrency", Value(50000));
    ASSERT_TRUE(ItemUpgrades::restoreLevels({{c.id, c.startLevel}}));
    auto h = hangar();
    run(800);  // the helicopter has put on its parts
    const auto& row = rowOf(*h, c.id);
    auto mark = historyMark();
    h->upgradeButtonEvent(static_cast<std::size_t>(&row - h->rows.data()));
    EXPECT_EQ(row.upgradable->getLevel(), c.startLevel + 1);
    // Checked without running any time after the tap, so the animation has to start within the
    // handler itself.
    EXPECT_EQ(playing(h->chopper, ContentHangar::kChopperState, 0), c.animation);
    const char* partSounds[] = {"ArmorUpgrade1",      "ArmorUpgrade2",      "ArmorUpgrade3",
                                "MachineGunUpgrade1", "MachineGunUpgrade2", "MachineGunUpgrade3"};
    for (const char* sound : partSounds) {
        // Goes through all six part sounds, so a wrong one is caught as well as a missing one. The
        // null test comes first, because a `std::string` must not be built from a null pointer.
        EXPECT_EQ(playedSince(mark, sound), c.sound && std::string(c.sound) == sound ? 1 : 0) << sound;
    }
    // The general upgrade sound is separate from the part sounds and is expected once for any
    // purchase in the table, the magnet included.
    EXPECT_EQ(playedSince(mark, "Upgrade"), 1);
    // An empty name means that no animation is expected, so there is nothing to photograph.
    if (*c.animation) {
        run(500);
        shot((std::string("hangar-mid-") + c.animation + ".png").c_str());
    }
}

// Armour changes its plate on reaching levels 4 and 7: from 3 to 4 plays `get_armor2`, from 6 to 7
// plays `get_armor3`, and from 1 to 2 plays nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, HangarRefresh,
    ::testing::Values(RefreshCase{"ArmourIntoItsSecondPlate", "kVehiclePlayer", 3, "get_armor2", "ArmorUpgrade2"},
                      RefreshCase{"ArmourIntoItsThirdPlate", "kVehiclePlayer", 6, "get_armor3", "ArmorUpgrade3"},
                      RefreshCase{"ArmourWithinItsPlate", "kVehiclePlayer", 1, "", nullptr},
                      RefreshCase{"GunIntoTheBigCannon", "kWeaponMachineGun", 3, "get_big_cannon",
                                  "MachineGunUpgrade2"},
                      RefreshCase{"GunIntoTheBigMachineGun", "kWeaponMachineGun", 6, "get_big_mg",
                                  "MachineGunUpgrade3"},
                      RefreshCase{"MagnetLeavesTheHelicopterAlone", "kPowerupMagnet", 1, "", nullptr}),
    caseName<RefreshCase>);

// Short of coins: the popup closed by the back key, or GET MORE! and then the shop closed.
class HangarShortOfCredit : public HangarBriefing, public ::testing::WithParamInterface<bool> {};

TEST_P(HangarShortOfCredit, TheBackdropStaysUntilThePopupsAreClosedThenTheBackKeyIsTheHangars) {
    const bool getMore = GetParam();
    NKCredits::setCredits("kCreditSoftCurrency", Value(0));
    auto h = hangar();
    // Row 0 is the armour in the configured order, and its price is in coins, so an empty purse of
    // coins brings up the popup.
    h->upgradeButtonEvent(0);
    run(600);
    // The names run from the bottom of the stack to the top: `popupBottom` lies under the popup
    // and above the hangar.
    EXPECT_EQ(contents(), "contentHome contentHangar popupBottom popupMissingCredit ");
    if (getMore) {
        top<PopupMissingCredit::MissingCredit>()->shopButtonEvent();
        run(900);
        EXPECT_EQ(contents(), "contentHome contentHangar popupBottom popupShop ") << "GET MORE! keeps the backdrop";
    }
    // One press has to close the open popup and take the backdrop with it, leaving the hangar on
    // top. The second press below then belongs to the hangar.
    pressBack();
    run(800);
    EXPECT_EQ(contents(), "contentHome contentHangar ");
    // Still 0, so neither way through the popups gave or took any coins.
    EXPECT_DOUBLE_EQ(coins(), 0);
    pressBack();
    run(800);
    EXPECT_EQ(contents(), "contentHome contentMap ") << "the hangar's Back leads to the map";
}

INSTANTIATE_TEST_SUITE_P(Table, HangarShortOfCredit, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "GetMoreThenTheShopClosed" : "ThePopupClosed");
                         });

TEST_F(HangarBriefing, TheScreenNameIsTheLevelsAndEachStepPlaysItsMusic) {
    Main::globalStack()->popContent();  // the home screen
    // This mark serves both moves that follow, so the counts add up: `BGMMap` stands at 1 after
    // the hangar opens and at 2 once the briefing has been left.
    auto mark = historyMark();
    auto h = pushScreen<ContentHangar::Hangar>(Constants::hangarContentScriptFile, levelpush::levelRecord(3));
    ASSERT_TRUE(h);
    ASSERT_FALSE(NKAnalytics::sent().views.empty());
    EXPECT_EQ(NKAnalytics::sent().views.back().screenName, "Level 3");
    EXPECT_EQ(playedSince(mark, "BGMMap"), 1);

    h->playButtonEvent();
    run(800);
    ASSERT_EQ(topType(), "contentPreGame");
    EXPECT_EQ(stoppedSince(mark, "BGMMap"), 1) << "Done stops the map's music";
    EXPECT_EQ(playedSince(mark, "BGMMenu"), 1);

    pressBack();
    run(800);
    ASSERT_EQ(topType(), "contentHangar");
    EXPECT_GE(stoppedSince(mark, "BGMMenu"), 1) << "leaving the briefing stops the menu music";
    EXPECT_EQ(playedSince(mark, "BGMMap"), 2) << "the hangar starts the map's music again";

    // A fresh mark, since the earlier one already holds the stop made when the briefing opened.
    mark = historyMark();
    pressBack();
    run(800);
    ASSERT_EQ(topType(), "contentMap");
    EXPECT_EQ(stoppedSince(mark, "BGMMap"), 0) << "the map's music plays on through Back";
}

struct SpeechCase {
    bool bosses, survivors, enemies;
    const char* speech;
};

// Needs no game fixture: `makeSpeech` is called directly with the three medal flags.
class BriefingSpeech : public ::testing::TestWithParam<SpeechCase> {};

TEST_P(BriefingSpeech, NamesTheNextGoalOfTheMedalsWon) {
    const auto& c = GetParam();
    // Compares the characters; comparing the two `const char*` values would only compare
    // addresses.
    EXPECT_STREQ(ContentPreGame::makeSpeech({c.bosses, c.survivors, c.enemies}), c.speech);
}

constexpr const char* kBoss = "Find and destroy the enemy boss in this area!";
constexpr const char* kSurvivors =
    "This time, I want you to rescue all of the survivors in this area. Leave no one behind!";
constexpr const char* kEnemies =
    "Now, for the hardest mission yet: Can you go through this area destroying every single enemy?";
constexpr const char* kCleared = "Congratulations, soldier! You've cleared the area!";

// The first medal missing in the order boss, survivors, enemies decides the speech. With survivors
// and enemies won but no boss, the speech still asks for the boss.
INSTANTIATE_TEST_SUITE_P(AllEightMedalSets, BriefingSpeech,
                         ::testing::Values(SpeechCase{false, false, false, kBoss}, SpeechCase{false, false, true, kBoss},
                                           SpeechCase{false, true, false, kBoss}, SpeechCase{false, true, true, kBoss},
                                           SpeechCase{true, false, false, kSurvivors},
                                           SpeechCase{true, false, true, kSurvivors},
                                           SpeechCase{true, true, false, kEnemies},
                                           SpeechCase{true, true, true, kCleared}),
                         [](const ::testing::TestParamInfo<SpeechCase>& info) {
                             // `SpeechCase` has no name field, so the test name is built from the
                             // flags: true, false, true becomes `BossNoSurvivorsEnemies`. Each
                             // combination gives a different name.
                             const auto& c = info.param;
                             return std::string(c.bosses ? "Boss" : "NoBoss") + (c.survivors ? "Survivors" : "NoSurvivors") +
                                    (c.enemies ? "Enemies" : "NoEnemies");
                         });

// The briefing's panel for the medals a level holds.
struct PanelCase {
    const char* name;
    bool bosses, survivors, enemies;
    const char* speech;
};

class BriefingPanel : public HangarBriefing, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(BriefingPanel, ShowsEachMedalHeldOnItsTrackThenEntersWithTheSpeechOfTheNextGoal) {
    const auto& c = GetParam();
    auto level = levelpush::levelRecord(2);
    auto saved = level->get("savedInfos");
    ASSERT_TRUE(saved.isTable());
    // The medals go into the level's own saved table before the screen is pushed, because the
    // panel picks its medal animations and speech from them.
    saved.asTable()->set("medals",
                         Table::record({{"bosses", c.bosses}, {"survivors", c.survivors}, {"enemies", c.enemies}}));
    auto mark = historyMark();
    // Pushed directly so that the panel can be checked before any time has run and its tracks
    // recorded from the start.
    auto made = Main::globalStack()->pushContentAndStart(Value(Constants::preGameContentScriptFile),
                                                         {Value(Table::record({{"level", level}}))});
    auto b = std::dynamic_pointer_cast<ContentPreGame::PreGame>(made);
    ASSERT_TRUE(b);
    // Nothing plays before the fade from black has cleared.
    EXPECT_EQ(playing(b->panel, ContentPreGame::kPanelState, 0), "");
    auto tracks = playedOn(b->panel, ContentPreGame::kPanelState, 4, 1200);
    using Names = std::vector<std::string>;
    // Track 0 carries the panel's two entrances in this order, while tracks 1 to 3 carry one medal
    // each and stay empty for a medal not held.
    EXPECT_EQ(tracks[0], (Names{"enter", "enter_pregame"}));
    EXPECT_EQ(tracks[1], c.bosses ? Names{"medal1"} : Names{});
    EXPECT_EQ(tracks[2], c.survivors ? Names{"medal2"} : Names{});
    EXPECT_EQ(tracks[3], c.enemies ? Names{"medal3"} : Names{});
    EXPECT_EQ(slotText(b->panel, "speech"), c.speech);
    EXPECT_EQ(slotText(b->panel, "medalname2"), "Rescue All Survivors");
    EXPECT_EQ(playedSince(mark, "EnterMenu"), 1);
    EXPECT_EQ(playedSince(mark, "EnterPreGame"), 1);
    shot((std::string("briefing-") + c.name + ".png").c_str());
}

// The boss and enemies case leaves a gap in the middle: tracks 1 and 3 play, track 2 stays empty,
// and the speech asks for the survivors.
INSTANTIATE_TEST_SUITE_P(Table, BriefingPanel,
                         ::testing::Values(PanelCase{"NoMedals", false, false, false, kBoss},
                                           PanelCase{"BossAndEnemiesMedals", true, false, true, kSurvivors},
                                           PanelCase{"BossAndSurvivorsMedals", true, true, false, kEnemies},
                                           PanelCase{"AllThreeMedals", true, true, true, kCleared}),
                         caseName<PanelCase>);

TEST_F(HangarBriefing, ABriefingOfANeverPlayedLevelShowsBestZeroAndCreatesItsRecord) {
    auto level = levelpush::levelRecord(3);
    auto mark = historyMark();
    auto b = pushScreen<ContentPreGame::PreGame>(Constants::preGameContentScriptFile, level);
    ASSERT_TRUE(b);
    // The level number is padded to two digits, so level 3 reads `03`.
    EXPECT_EQ(NKText::textOf(*b->title), "Mission 03");
    EXPECT_EQ(slotText(b->panel, "bestname"), "Best: 0");
    // The fallback passed to `read` is nil, so any other result shows that opening the briefing
    // created the record.
    EXPECT_FALSE(NKSettings::read("Level3", Value()).isNil());
    EXPECT_EQ(playedSince(mark, "BGMMenu"), 1);
}

TEST_F(HangarBriefing, StartMissionOnlyOnceSlidInThenNothingAnswersUntilTheRunStarts) {
    auto level = level1();
    // Pushed directly because the check at 250 ms falls inside the 500 ms that `pushScreen` would
    // run.
    auto b = Main::globalStack()->pushContentAndStart(Value(Constants::preGameContentScriptFile),
                                                      {Value(Table::record({{"level", level}}))});
    auto briefing = std::dynamic_pointer_cast<ContentPreGame::PreGame>(b);
    ASSERT_TRUE(briefing);
    run(250);
    // Still beside the left edge: a tap where it will stand reaches nothing.
    briefing->startButtonEvent();
    // `active` still being true shows that the early call was ignored. A start that was accepted
    // turns it false, as checked after the real tap below.
    EXPECT_EQ(briefing->active(), std::optional<bool>(true));
    // Brings the total to 650 ms since the push, by when the button must have arrived and
    // `startReady` be set.
    run(400);
    ASSERT_TRUE(briefing->startReady);
    auto mark = historyMark();
    tapOn(briefing->startButton);
    EXPECT_EQ(briefing->active(), std::optional<bool>(false));
    EXPECT_EQ(playedSince(mark, "ExitPreGame"), 1);
    EXPECT_EQ(playing(briefing->panel, ContentPreGame::kPanelState, 0), "exit_pregame");
    // Fails only if the key was answered and the briefing is no longer on top. A key that goes
    // unanswered, or one that is swallowed, passes.
    EXPECT_FALSE(pressBack() && topType() != "contentPreGame");
    // Once the start is under way the back button must do nothing either: 100 ms later the
    // briefing is still on top, and the run opens during the 800 ms after that.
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
    // Kept from the first hangar, to be compared with the level of the briefing and of the hangar
    // opened on the way back.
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
    // With the home screen popped at the start, a single content shows that these moves replace
    // the screen and do not pile up on the stack.
    EXPECT_EQ(Main::globalStack()->numContents(), 1u);
}

// A configuration the grid cannot show stops the hangar's `new`, naming what is wrong.
struct OrderCase {
    const char* name;
    // Edits the configuration table in place; it has to run before the hangar is created.
    std::function<void(const nk::TablePtr& constants)> spoil;
    // Text that must appear somewhere in the error message, whether an id or a phrase such as
    // `more than ten`.
    const char* named;
};

class HangarBadOrder : public HangarBriefing, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(HangarBadOrder, StopsNamingTheId) {
    auto constants = NKRequire::require(ConfigConstants::kModulePath).asTable();
    GetParam().spoil(constants);
    try {
        ContentHangar::Hangar::create(Value(Table::record({{"level", level1()}})));
        // Reached only if `create` did not throw. It records a failure without throwing, so the
        // handler below does not catch it.
        ADD_FAILURE() << "the hangar was built";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().named), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HangarBadOrder,
    ::testing::Values(OrderCase{"AnIdOutsideTheCatalogue",
                                [](const nk::TablePtr& c) {
                                    // The nine configured ids become ten, which is within the
                                    // limit, so the unknown id is what stops the hangar.
                                    c->get("upgradablesOrder").asTable()->append("kNoSuchItem");
                                },
                                "kNoSuchItem"},
                      OrderCase{"AnIdWithoutIcon",
                                [](const nk::TablePtr& c) {
                                    // Setting an entry to nil takes the icon away while the id
                                    // itself stays in the order.
                                    c->get("upgradableIcons").asTable()->set("kPowerupMagnet", Value());
                                },
                                "kPowerupMagnet"},
                      OrderCase{"ElevenIds",
                                [](const nk::TablePtr& c) {
                                    auto order = c->get("upgradablesOrder").asTable();
                                    order->append("kVehiclePlayer");
                                    // Nine configured ids and these two make eleven, one over the
                                    // limit.
                                    order->append("kWeaponFlame");
                                },
                                "more than ten"}),
    caseName<OrderCase>);

TEST_F(HangarBriefing, ALevelThatIsNoLevelRecordStopsNamingLevel) {
    // Three ways of being no level record: nothing at all, a number, and a table that lacks what a
    // level holds.
    for (const Value& bad : {Value(), Value(3), Value(Table::record({{"name", "x"}}))}) {
        auto params = Value(Table::record({{"level", bad}}));
        EXPECT_THROW(
            {
                try {
                    ContentHangar::Hangar::create(params);
                } catch (const std::exception& e) {
                    EXPECT_NE(std::string(e.what()).find("`level`"), std::string::npos) << e.what();
                    // Thrown again after the message has been checked, because `EXPECT_THROW` has
                    // to see the exception leave the block.
                    throw;
                }
            },
            std::exception);
        // The briefing must refuse the same values; here the kind of exception is checked but not
        // its message.
        EXPECT_THROW(ContentPreGame::PreGame::create(params), std::exception);
    }
}

}  // namespace
