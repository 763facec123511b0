// A run in a real window on a private X server, played with xdotool: PLAY,
// the hangar's Done and Start Mission,
// the mouse held (the helicopter rises) and released (it sinks), Escape
// opens PAUSE, RESUME goes on.
#include <gtest/gtest.h>

#include <string>

#include "Main.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "tests/support/GameWindowFixture.hpp"


namespace {

using GameWindow = testsupport::GameWindowFixture;

TEST_F(GameWindow, PlayHoldReleaseEscapeAndResume) {
    startToHome();
    if (IsSkipped() || HasFatalFailure()) return;
    auto game = playIntoRun();
    ASSERT_TRUE(game);
    runFor(0.6);  // the fade from black

    auto [cx, cy] = pixel(240, 160);
    xdotool("mousemove --window %1 " + std::to_string(cx) + " " + std::to_string(cy) + " mousedown 1");
    double before = game->player->y();
    runFor(1);
    double held = game->player->y();
    EXPECT_TRUE(game->hud->pauseButton->isVisible()) << "the first touch started the run";
    EXPECT_EQ(game->inputManager->currentInput()->get("input").asString(""), "isPressed");
    EXPECT_LT(held, before - 10) << "held, the helicopter rises";
    xdotool("mousemove --window %1 " + std::to_string(cx) + " " + std::to_string(cy) + " mouseup 1");
    runFor(3);  // the climb's momentum first, then the sink
    EXPECT_EQ(game->inputManager->currentInput()->get("input").asString(""), "isReleased");
    EXPECT_GT(game->player->y(), held + 10) << "released, it sinks";

    bool paused = escapeToPause();
    ASSERT_TRUE(paused) << topType();
    EXPECT_TRUE(game->gameObject().isPaused());
    runFor(0.6);  // the popup opens
    ASSERT_TRUE(click(240, 208, [&] { return game->gameObject().isAlive(); }));
    EXPECT_EQ(topType(), "Game");
    Main::globalStack()->popAllContents();
}

}  // namespace
