// The game content on the real runtime after a real start-up, pushed on the
// global stack as the home screen pushes it; the first touch is the input
// manager's {"kInput", "began"}.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Constants.hpp"
#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/PopupMissingCredit/PopupMissingCredit.hpp"
#include "Screens/PopupRevive/PopupRevive.hpp"
#include "engine/core/Error.hpp"
#include "nkquarnlibrary/NKCredits.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKSettingsFile.hpp"
#include "src/Screens/ContentGame/GameRunFixture.hpp"

namespace {

using ContentGame::Game;
using nk::Table;
using nk::Value;

// Each test pushes its own run from the home screen. Many call the game's methods directly instead
// of waiting for the waves to bring the event about.
class GameRun : public gametest::GameRunFixture {
protected:
    // Builds a vehicle outside any wave, so a test can report it destroyed with a known score. The
    // assets name decides whether it counts as a boss or as an ordinary enemy.
    std::shared_ptr<ContentGame::Vehicle> enemy(const char* assets, double score, const nk::TablePtr& layers = nullptr) {
        return ContentGame::Vehicle::create(
            Value(Table::record({{"assets", assets}, {"score", score}, {"normalHp", 5}})), layers);
    }
};

TEST_F(GameRun, WithoutALevelTheBuildStopsNamingIt) {
    try {
        // The empty table stands where the level's parameters belong. An exception of another type
        // would pass the catch below and fail the test as well.
        Main::globalStack()->pushContentAndStart(Value(Constants::gameContentScriptFile), {Value(Table::make())});
        FAIL() << "built without a level";
    } catch (const nk::Error& e) {
        EXPECT_NE(std::string(e.what()).find("level"), std::string::npos) << e.what();
    }
}

// The multiplier in force at the moment of destruction applies, and earlier points stay as they
// were. 15 x 2 gives 30, 15 x 1.5 gives 22.5 and adds 22, so the enemies reach 52; the boss's 1000
// is kept apart and the total is 1052.
TEST_F(GameRun, ScoresFloorTheMultipliedEnemyScoreAndCountBossesApart) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    firstTouch();
    game->scoreMultiplier = 2;
    game->checkVehicleDestroyed(enemy("kEnemyTank", 15));
    EXPECT_EQ(game->scores->get("enemies"), Value(30));
    game->scoreMultiplier = 1.5;
    game->checkVehicleDestroyed(enemy("kEnemyChopperSmall", 15));
    EXPECT_EQ(game->scores->get("enemies"), Value(52)) << "22.5 floored";
    game->scoreMultiplier = 1;
    game->checkVehicleDestroyed(enemy("kEnemyMegaChopper", 1000));
    EXPECT_EQ(game->scores->get("bosses"), Value(1000));
    EXPECT_EQ(game->totalScore, 1052);
}

TEST_F(GameRun, MedalsNeedAWinAndEveryCount) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    // With no survivors to rescue and no enemy created yet, every count is met at zero.
    game->totalSurvivors = 0;
    auto won = game->medals(true);
    EXPECT_TRUE(won->get("bosses").asBool() && won->get("enemies").asBool() && won->get("survivors").asBool())
        << "a won level without bosses or survivors earns those medals";
    auto lost = game->medals(false);
    EXPECT_FALSE(lost->get("bosses").asBool() || lost->get("enemies").asBool() || lost->get("survivors").asBool());
    // Two created and one killed leaves a count short, so even a win earns no enemies medal.
    game->enemyCreation();
    game->enemyCreation();
    game->enemyKill();
    EXPECT_FALSE(game->medals(true)->get("enemies").asBool()) << "one enemy escaped";
}

// The price is 10 doubled once per revive already taken, then capped: six revives give 640, and
// the seventh step would be 1280 but stops at 999.
TEST_F(GameRun, ReviveOffersDoubleUpTo999) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    std::vector<double> prices;
    for (int i = 0; i < 9; ++i) {
        game->reviveCount = i;
        prices.push_back(game->revivePrice());
    }
    EXPECT_EQ(prices, (std::vector<double>{10, 20, 40, 80, 160, 320, 640, 999, 999}));
    // Both labels are twelve characters long; the padding shrinks as the price gains a digit.
    EXPECT_EQ(PopupRevive::acceptLabel(20), "YES!     X20");
    EXPECT_EQ(PopupRevive::acceptLabel(999), "YES!    X999");
}

TEST_F(GameRun, ASecondFingerStartsNothingAndTheFortressStopsItsWavesSpawns) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    firstTouch();
    // Kept to compare by identity: a second start would put a new controller in its place.
    auto controller = ContentGame::PlayerVehicle::controller(*game->player);
    ASSERT_TRUE(std::dynamic_pointer_cast<ContentGame::PlayerNormalController>(controller));
    firstTouch();
    EXPECT_EQ(ContentGame::PlayerVehicle::controller(*game->player), controller) << "the run started once";
    run(3000);
    // Spawn timers have to be running here, or the zero expected below would prove nothing.
    ASSERT_GT(game->wavesManager->amountOfEnemyTimers, 0);
    // This vehicle gets the run's layers, unlike the enemies built in the scoring tests.
    game->checkVehicleDestroyed(enemy("kEnemyFlyingFortress", 100, game->layers));
    EXPECT_EQ(game->scores->get("bosses"), Value(100));
    EXPECT_EQ(game->wavesManager->amountOfEnemyTimers + game->wavesManager->amountOfObstacleTimers +
                  game->wavesManager->amountOfCoinTimers,
              0)
        << "the wave's spawn chains ended";
}

// The credit is taken by the push itself, since no touch follows it.
TEST_F(GameRun, EveryRunTakesOnePlayCredit) {
    double before = NKCredits::getCredits("kCreditTrials");
    push(level1());
    EXPECT_EQ(NKCredits::getCredits("kCreditTrials"), before - 1);
}

TEST_F(GameRun, TheBossMusicStartsOnceAndTheBackKeyWaitsForTheFirstTouch) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    NKNotification::defaultCenter().notify("bossWave");
    EXPECT_TRUE(game->isPlayingBossSong);
    // The flag is cleared by hand so that a listener still in place would set it again and be
    // noticed.
    game->isPlayingBossSong = false;
    NKNotification::defaultCenter().notify("bossWave");
    EXPECT_FALSE(game->isPlayingBossSong) << "the listener went after the first boss wave";
    // There has been no first touch in this test, so the pause button must still be hidden.
    EXPECT_FALSE(game->hud->pauseButton->isVisible());
}

TEST_F(GameRun, ASuspendPausesWithThePopupAndAfterTheStopDoesNothing) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    run(500);
    EXPECT_TRUE(game->gameObject().isPaused());
    // The contents are listed bottom to top: the run, then the backdrop, then the pause popup
    // above both.
    EXPECT_NE(contents().find("Game popupBottom popupPause"), std::string::npos) << contents();
    auto backdrop = Main::globalStack()->peekContent(-2);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_EQ(backdrop->alpha(), 1);
    // The run is stopped before the stack is emptied. The second suspend must then find no
    // listener that pushes a popup, which the unchanged count shows.
    game->gameObject().gameObject_stop();
    Main::globalStack()->popAllContents();
    // From here on this local hides the fixture's contents() method of the same name.
    std::size_t contents = Main::globalStack()->numContents();
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, {}});
    run(100);
    EXPECT_EQ(Main::globalStack()->numContents(), contents);
}

TEST_F(GameRun, DecliningTheReviveEndsTheRunLostWithTheScoreRecordedAndCoinsCredited) {
    auto game = push(level1());
    ASSERT_TRUE(game);
    firstTouch();
    // Read before the coins are collected, so the two picked up below appear as a difference of
    // exactly 2.
    double coins = NKCredits::getCredits("kCreditSoftCurrency");
    game->collectCoin();
    game->collectCoin();
    game->checkVehicleDestroyed(enemy("kEnemyTank", 100));
    game->showRevivePopup();
    run(600);
    auto revive = top<PopupRevive::Revive>();
    ASSERT_TRUE(revive);
    // Calls the button's handler directly. The run then needs time to end and bring up the
    // debriefing, hence the longer wait after it.
    revive->declineButtonEvent();
    run(1500);
    auto debriefing = top<ContentGameOver::GameOver>();
    ASSERT_TRUE(debriefing) << contents();
    EXPECT_FALSE(debriefing->params->get("won").asBool());
    EXPECT_EQ(debriefing->params->get("totalScore"), Value(100));
    EXPECT_EQ(NKCredits::getCredits("kCreditSoftCurrency"), coins + 2);
    // The high scores are stored under the level's own key, apart from the credits.
    Value scores = NKSettings::read("Level1");
    EXPECT_TRUE(scores.isTable()) << "the Level1 high scores were written";
}

TEST_F(GameRun, WithoutGemsTheReviveOpensTheMissingCreditOverItself) {
    // Five gems are fewer than the first revive's price of 10, so accepting cannot be paid for.
    NKCredits::setCredits("kCreditHardCurrency", Value(5));
    auto game = push(level1());
    ASSERT_TRUE(game);
    game->showRevivePopup();
    run(600);
    auto revive = top<PopupRevive::Revive>();
    ASSERT_TRUE(revive);
    revive->acceptButtonEvent();
    run(600);
    auto missing = top<PopupMissingCredit::MissingCredit>();
    ASSERT_TRUE(missing);
    EXPECT_EQ(PopupMissingCredit::titleFor("kCreditHardCurrency"), "Not enough gems.");
    missing->backButtonEvent();
    run(600);
    // Compares with the pointer taken earlier: the same popup must come back to the top, not a new
    // one. The balance also stays at 5, since a refused purchase takes nothing.
    EXPECT_EQ(top<PopupRevive::Revive>(), revive) << "the offer stays: " << contents();
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 5);
}

TEST_F(GameRun, ABoughtReviveResumesTheRunAndRaisesThePrice) {
    // 100 gems less the first price of 10 leaves 90, and one revive taken doubles the next price
    // to 20.
    NKCredits::setCredits("kCreditHardCurrency", Value(100));
    auto game = push(level1());
    ASSERT_TRUE(game);
    firstTouch();
    game->showRevivePopup();
    run(600);
    top<PopupRevive::Revive>()->acceptButtonEvent();
    run(1000);
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 90);
    EXPECT_EQ(game->reviveCount, 1);
    EXPECT_TRUE(game->gameObject().isAlive());
    EXPECT_EQ(game->revivePrice(), 20);
}

TEST_F(GameRun, TheIntroRecordsNothingAndItsDebriefingTakesTheLoanBack) {
    // Replaces the false written by the fixture's set-up, and does so before the push so that this
    // run is the intro.
    NKSettings::write("firstPlay", Value(true));
    auto game = push(level1());
    ASSERT_TRUE(game);
    firstTouch();
    game->checkVehicleDestroyed(enemy("kEnemyTank", 100));
    // Stands for the gems lent during the intro; the debriefing must bring the balance back to 0.
    NKCredits::setCredits("kCreditHardCurrency", Value(50));
    game->finish(false);
    run(1500);
    auto debriefing = top<ContentGameOver::GameOver>();
    ASSERT_TRUE(debriefing);
    // The tank's 100 points must not reach the debriefing or the stored scores.
    EXPECT_EQ(debriefing->params->get("totalScore"), Value(0));
    EXPECT_TRUE(NKSettings::read("Level1").isNil()) << "no high score for the intro";
    // The fallback is true, so this passes only if a false value was really written when the intro
    // ended.
    EXPECT_FALSE(NKSettings::read("firstPlay", Value(true)).truthy());
    EXPECT_EQ(NKCredits::getCredits("kCreditHardCurrency"), 0);
}

}  // namespace
