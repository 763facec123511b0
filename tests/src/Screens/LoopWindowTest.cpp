// The loop between runs in a real window on a private X server, by the mouse
// only (and Escape): PLAY, the map's Play, the hangar's Done, Start Mission,
// Escape and QUIT in the run, the debriefing's OK back to the map, then the
// map's coin counter and its shop closed again; each step's top content checked.
#include <gtest/gtest.h>

#include "Screens/ContentGameOver/ContentGameOver.hpp"
#include "Screens/PopupPause/PopupPause.hpp"
#include "Screens/PopupShop/PopupShop.hpp"
#include "tests/support/GameWindowFixture.hpp"


namespace {

using LoopWindow = testsupport::GameWindowFixture;

TEST_F(LoopWindow, PlayMapHangarBriefingRunQuitDebriefingOkMapAndItsShop) {
    startToHome();
    if (IsSkipped() || HasFatalFailure()) return;
    auto game = playIntoRun();
    ASSERT_TRUE(game);
    runFor(0.6);
    ASSERT_TRUE(click(240, 160, [&] { return game->hud->pauseButton->isVisible(); })) << "the first touch";

    bool paused = escapeToPause();
    ASSERT_TRUE(paused) << topType();
    runFor(0.6);  // the popup opens
    auto pause = top<PopupPause::Pause>();
    ASSERT_TRUE(pause);
    ASSERT_TRUE(clickOn(pause->exitButton, [&] { return topType() == "contentGameOver"; })) << topType();

    auto debriefing = top<ContentGameOver::GameOver>();
    ASSERT_TRUE(runUntil([&] { return debriefing->okReady; }, 5));
    ASSERT_TRUE(clickOn(debriefing->okButton, [&] { return topType() == "contentMap"; })) << topType();
    auto map = top<ContentMap::Map>();
    EXPECT_EQ(map->selectedLevelIndex, 1u) << "the map selects the level just played";
    runFor(0.6);

    ASSERT_TRUE(clickOn(map->counters.soft->button, [&] { return topType() == "popupShop"; })) << topType();
    auto shop = top<PopupShop::Shop>();
    EXPECT_EQ(shop->credit, "kCreditSoftCurrency");
    runFor(0.6);
    ASSERT_TRUE(clickOn(shop->closeButton, [&] { return topType() == "contentMap"; })) << topType();
    Main::globalStack()->popAllContents();
}

}  // namespace
