// The popups in a real window on a private X server, played with xdotool:
// Escape in a run opens PAUSE, a click on Music switches music off, RESUME
// goes on; at the debriefing a click on the coin counter opens the coin shop
// and its close button closes it.
#include <gtest/gtest.h>

#include <string>

#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "Screens/PopupShop/PopupShop.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "tests/support/GameWindowFixture.hpp"


namespace {

using PopupsWindow = testsupport::GameWindowFixture;

TEST_F(PopupsWindow, PauseMusicOffResumeThenTheDebriefingsCoinShopOpenedAndClosed) {
    startToHome();
    if (IsSkipped() || HasFatalFailure()) return;
    NKAudio::setEnableBgm(true);
    auto game = playIntoRun();
    ASSERT_TRUE(game);
    runFor(0.6);
    ASSERT_TRUE(click(240, 160, [&] { return game->hud->pauseButton->isVisible(); })) << "the first touch";

    bool paused = escapeToPause();
    ASSERT_TRUE(paused) << topType();
    runFor(0.6);  // the popup opens
    auto pause = std::dynamic_pointer_cast<PopupPause::Pause>(Main::globalStack()->peekContent());
    ASSERT_TRUE(pause);
    ASSERT_TRUE(clickOn(pause->bgmButton, [] { return !NKAudio::getEnableBgm(); })) << "Music off";
    ASSERT_TRUE(clickOn(pause->resumeButton, [&] { return game->gameObject().isAlive(); }));
    runFor(0.6);
    EXPECT_EQ(topType(), "Game");

    game->finish(false);
    ASSERT_TRUE(runUntil([&] { return topType() == "contentGameOver"; }, 10)) << topType();
    runFor(0.6);
    auto debriefing = std::dynamic_pointer_cast<ContentGameOver::GameOver>(Main::globalStack()->peekContent());
    ASSERT_TRUE(debriefing);
    ASSERT_TRUE(clickOn(debriefing->counters.soft->button, [&] { return topType() == "popupShop"; }));
    auto shop = std::dynamic_pointer_cast<PopupShop::Shop>(Main::globalStack()->peekContent());
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->credit, "kCreditSoftCurrency");
    runFor(0.6);
    ASSERT_TRUE(clickOn(shop->closeButton, [&] { return topType() == "contentGameOver"; })) << topType();
    Main::globalStack()->popAllContents();
}

}  // namespace
