// One-touch input: several fingers count as one press, a pause releases it,
// and touches that controls above take are not the helicopter's.
#include "Screens/ContentGame/InputManager.hpp"

#include <gtest/gtest.h>

#include "src/Screens/ContentGame/PlayerFixture.hpp"

namespace {

using ContentGame::InputManager;
using nk::TouchPhase;
using Signals = std::vector<std::string>;

// Puts a started manager on the stage for each test. The signals it sends gather in inputSignals,
// in order, and are never cleared within a test.
class InputManagerTest : public playertest::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        input = InputManager::create();
        nk::place(nullptr, input);
        input->gameObject_start();
    }
    // Falls back to "unset" when no input string is stored, which tells a stopped manager from one
    // that is merely released.
    std::string state() { return input->currentInput()->get("input").asString("unset"); }
    std::shared_ptr<InputManager> input;
};

// Signals mark only the change between no finger and some finger. With fingers 1 and 2 down,
// lifting 1 leaves one id and sends nothing; lifting 2 empties the set and sends "ended".
TEST_F(InputManagerTest, TheFirstFingerDownPressesAndTheLastOneUpReleases) {
    EXPECT_EQ(state(), "isReleased");
    touch(TouchPhase::Began, 100, 100, 1);
    touch(TouchPhase::Began, 300, 200, 2);
    EXPECT_EQ(state(), "isPressed");
    EXPECT_EQ(input->touchIds().size(), 2u);
    // A finger that wanders off the screen still ends on its catcher.
    touch(TouchPhase::Moved, 900, -400, 1);
    touch(TouchPhase::Ended, 900, -400, 1);
    EXPECT_EQ(state(), "isPressed");
    EXPECT_EQ(inputSignals, (Signals{"began"}));
    touch(TouchPhase::Ended, 300, 200, 2);
    EXPECT_EQ(state(), "isReleased");
    EXPECT_EQ(inputSignals, (Signals{"began", "ended"}));
    EXPECT_TRUE(input->touchIds().empty());
    EXPECT_EQ(input->numChildren(), 1u) << "the catchers are gone, the touch rectangle stays";
}

// The pause itself sends "ended" and forgets the finger's id, so the real lift after the resume
// finds nothing to release and "ended" is not sent twice.
TEST_F(InputManagerTest, APauseReleasesAFingerThatThenCountsOnlyWhenPutDownAgain) {
    touch(TouchPhase::Began, 100, 100, 1);
    broadcast("kPauseGameObjects");
    EXPECT_EQ(inputSignals, (Signals{"began", "ended"}));
    EXPECT_EQ(state(), "isReleased");
    EXPECT_FALSE(input->active());
    EXPECT_TRUE(input->touchIds().empty());
    // While paused the touches are not the input's.
    EXPECT_FALSE(runtime.service<nk::TouchInput>().touch(TouchPhase::Began, 200, 100, 2));
    broadcast("kResumeGameObjects");
    EXPECT_TRUE(input->active());
    touch(TouchPhase::Ended, 100, 100, 1);
    EXPECT_EQ(inputSignals, (Signals{"began", "ended"})) << "the lift of the released finger sends nothing";
    touch(TouchPhase::Began, 100, 100, 1);
    EXPECT_EQ(state(), "isPressed");
    EXPECT_EQ(inputSignals, (Signals{"began", "ended", "began"}));
}

TEST_F(InputManagerTest, ATouchBegunOnAControlAboveOnlyEnds) {
    auto button = nk::place(nullptr, nk::Rect::create(40, 40));
    button->setPosition(50, 50);
    // The button takes only the "began" phase. The lift passes through to the input, which sends
    // "ended" with no "began" before it, so a listener must cope with an unpaired release.
    button->addEventListener("touch", [](nk::DisplayEvent& e) { return e.phase == "began"; });
    touch(TouchPhase::Began, 50, 50, 3);
    EXPECT_TRUE(inputSignals.empty());
    EXPECT_EQ(state(), "isReleased");
    touch(TouchPhase::Ended, 50, 50, 3);
    EXPECT_EQ(inputSignals, (Signals{"ended"}));
    EXPECT_EQ(state(), "isReleased");
}

// Unlike a pause, a stop sends no "ended". Neither the lift of the old finger nor a new press is
// heard until the manager starts again.
TEST_F(InputManagerTest, AStoppedManagerHasNoStateAndEndsItsTouchesSilently) {
    touch(TouchPhase::Began, 100, 100, 1);
    input->gameObject_stop();
    EXPECT_EQ(state(), "unset");
    EXPECT_TRUE(input->touchIds().empty());
    touch(TouchPhase::Ended, 100, 100, 1);
    touch(TouchPhase::Began, 100, 100, 2);
    EXPECT_EQ(inputSignals, (Signals{"began"}));
    input->gameObject_start();
    touch(TouchPhase::Began, 100, 100, 4);
    EXPECT_EQ(state(), "isPressed");
}

// The 16 extra points put 8 beyond each edge, so a touch 6 points outside the lower left corner
// still presses. The rectangle takes touches although it is not visible.
TEST_F(InputManagerTest, TheTouchRectangleCoversTheScreenWithAMargin) {
    const auto& s = screen();
    const auto& rect = *input->touchRect();
    EXPECT_EQ(rect.width(), s.screenWidth + 16);
    EXPECT_EQ(rect.height(), s.screenHeight + 16);
    EXPECT_EQ(rect.x(), s.centerX);
    EXPECT_EQ(rect.y(), s.centerY);
    EXPECT_FALSE(rect.isVisible());
    touch(TouchPhase::Began, s.screenLeft - 6, s.screenBottom + 6, 1);
    EXPECT_EQ(state(), "isPressed");
}

}  // namespace
