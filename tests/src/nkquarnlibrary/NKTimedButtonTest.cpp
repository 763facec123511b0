// The timed button: the slide and its timing, pause, stop, restore, refusals.
#include <gtest/gtest.h>

#include "nkquarnlibrary/NKTimedButton.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKTimedButton::TimedButton;
using nk::Table;
using nk::Value;

// A mask path that loads; the last test swaps it for one that does not.
constexpr const char* kMask = "assets/Gallery/mask_timed_fill";

// Runs timed buttons on the harness's stage. Tests start a cool-down with delay(), advance run
// time by frames and read the fill's position and the inner button's state index, where 1 is the
// enabled look and 2 the disabled one.
class TimedButtons : public testsupport::ControlsHarness {
protected:
    // Sets just the four required keys, so delay time, offsets and orientation come from the
    // button's defaults. With a fill 40 high, those defaults give a slide from y -10 to y -50 in
    // 1000 ms.
    nk::TablePtr params(double fillW = 40, double fillH = 40) {
        return Table::record({{"enabledButtonParams", shapeLook("Go")},
                              {"disabledButtonParams", shapeLook("Wait")},
                              {"fillImage", rects(fillW, fillH)},
                              {"fillMask", kMask}});
    }
    std::shared_ptr<TimedButton> make(const nk::TablePtr& p) { return onStage(NKTimedButton::newButton(p)); }

    // The run's time at the first frame that finds the cool-down over.
    double coolDownEnd(TimedButton& b, double limitMs = 10000) {
        // The limit counts run time and keeps a cool-down that never finishes from looping
        // forever. The returned time is then far beyond the upper bounds the tests check, so they
        // fail instead of hanging.
        double until = runtime.now() + limitMs;
        while (b.coolingDown() && runtime.now() < until) frames();
        return runtime.now();
    }
    static double fillX(const TimedButton& b) { return b.fillImage()->x(); }
    static double fillY(const TimedButton& b) { return b.fillImage()->y(); }
};

}  // namespace

TEST_F(TimedButtons, AFreshButtonIsEnabledWithTheFillHidden) {
    auto b = make(params());
    EXPECT_EQ(b->state(), Value(NKTimedButton::kEnabled));
    EXPECT_EQ(b->button()->currentStateIndex(), Value(1));
    EXPECT_FALSE(b->fillGroup()->isVisible());
    EXPECT_EQ(b->fillGroup()->record().get("image"), Value(b->fillImage()));
}

TEST_F(TimedButtons, TheCoolDownSlidesTheFillUpAndEndsOnTheFirstFrameAtItsTime) {
    auto b = make(params());
    double start = runtime.now();
    b->delay();
    EXPECT_EQ(b->button()->currentStateIndex(), Value(2));
    EXPECT_TRUE(b->fillGroup()->isVisible());
    // The end point is y -50 and the fill is 40 high, so the start is -50 + 40 = -10.
    EXPECT_DOUBLE_EQ(fillY(*b), -10) << "one fill height below the end point";
    runFor(500);
    // Half of 1000 ms covers half of the 40 units: -10 - 20 = -30. The tolerance of 1 unit equals
    // 25 ms of sliding.
    EXPECT_NEAR(fillY(*b), -30, 1) << "linear";
    b->delay();  // ignored during the cool-down
    double end = coolDownEnd(*b);
    // Both bounds are measured from the first delay(). Had the second call restarted the slide,
    // the end would come near 1500 ms.
    EXPECT_GE(end - start, 1000);
    EXPECT_LT(end - start, 1000 + kFrameMs);
    EXPECT_DOUBLE_EQ(fillX(*b), 0);
    EXPECT_DOUBLE_EQ(fillY(*b), -50);
    EXPECT_EQ(b->button()->currentStateIndex(), Value(1));
    EXPECT_FALSE(b->fillGroup()->isVisible());
}

TEST_F(TimedButtons, TimePausedDoesNotCount) {
    auto b = make(params());
    b->delay();
    runFor(300);
    b->pause();
    runFor(2000);
    EXPECT_TRUE(b->coolingDown());
    b->resume();
    double resumed = runtime.now();
    double end = coolDownEnd(*b);
    // 300 of the 1000 ms were used before the pause, leaving 700. Time advances in whole frames,
    // so the bounds allow one frame either way.
    EXPECT_GE(end - resumed, 700 - kFrameMs);
    EXPECT_LT(end - resumed, 700 + kFrameMs);
}

TEST_F(TimedButtons, AStoppedCoolDownHoldsUntilRestored) {
    auto b = make(params());
    b->delay();
    runFor(400);
    b->stop();
    double y = fillY(*b);
    runFor(2000);
    // Stopping freezes the fill but leaves the button cooling down; here it takes restore() to
    // enable it again.
    EXPECT_TRUE(b->coolingDown());
    EXPECT_DOUBLE_EQ(fillY(*b), y);
    b->resume();
    runFor(1000);
    EXPECT_TRUE(b->coolingDown()) << "resume does not bring a cancelled slide back";
    b->restore();
    EXPECT_EQ(b->button()->currentStateIndex(), Value(1));
    EXPECT_FALSE(b->fillGroup()->isVisible());
}

TEST_F(TimedButtons, ADelayAfterAnEarlyRestoreRunsItsFullTime) {
    auto b = make(params());
    b->delay();
    runFor(400);
    b->restore();
    EXPECT_FALSE(b->coolingDown());
    runFor(200);
    double start = runtime.now();
    // The second delay begins about 600 ms after the first. A surviving first slide would end
    // about 400 ms into it, well short of the 1000 ms demanded below.
    b->delay();
    double end = coolDownEnd(*b);
    EXPECT_GE(end - start, 1000) << "the earlier slide was cancelled by the restore";
    EXPECT_LT(end - start, 1000 + kFrameMs);
}

TEST_F(TimedButtons, TheStartIsShiftedAgainstTheOrientation) {
    struct Case {
        double ox, oy;
        double startX, startY;
    };
    // Only the sign of each orientation component counts, multiplied by the fill's size on that
    // axis. For (2, -3) and a fill of 80 by 30 the start is (-80, 30), not a multiple of it, and
    // (0, 0) leaves start and end together.
    const Case cases[] = {{1, 0, -80, 0}, {-1, 0, 80, 0}, {0, 1, 0, -30}, {0, -1, 0, 30}, {2, -3, -80, 30}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        auto p = params(80, 30);
        // With the four offsets at zero the end point is the origin, so the start shows the
        // orientation's shift alone.
        for (const char* k : {"fillInitialOffsetX", "fillInitialOffsetY", "fillFinalOffsetX", "fillFinalOffsetY"}) p->set(k, 0);
        p->set("orientation", Table::record({{"x", c.ox}, {"y", c.oy}}));
        auto b = make(p);
        EXPECT_DOUBLE_EQ(b->initialX(), c.startX) << c.ox << "," << c.oy;
        EXPECT_DOUBLE_EQ(b->initialY(), c.startY) << c.ox << "," << c.oy;
        EXPECT_DOUBLE_EQ(b->finalX(), 0);
        EXPECT_DOUBLE_EQ(b->finalY(), 0);
    }
}

TEST_F(TimedButtons, AZeroDelayEndsOnTheNextFrame) {
    auto p = params();
    p->set("delayTime", 0);
    auto b = make(p);
    b->delay();
    EXPECT_TRUE(b->coolingDown()) << "never inside delay()";
    // Even with no time to wait, the end is left to a frame, so a caller can rely on coolingDown()
    // being true right after delay().
    frames();
    EXPECT_FALSE(b->coolingDown());
}

TEST_F(TimedButtons, ARemovedButtonIsNeverCalledBack) {
    auto b = make(params());
    b->delay();
    runFor(300);
    // The test's own pointer keeps the object alive, so its state can still be read. By the end
    // 1800 ms have passed, more than the full cool-down, and the index is still 2.
    b->removeSelf();
    runFor(1500);
    EXPECT_EQ(b->button()->currentStateIndex(), Value(2)) << "no restore ran after the removal";
}

TEST_F(TimedButtons, EachRequiredKeyIsNamedWhenMissing) {
    for (const char* key : {"enabledButtonParams", "disabledButtonParams", "fillImage", "fillMask"}) {
        auto p = params();
        // A nil value stands for the missing key. Each pass takes a fresh record, so exactly one
        // key is absent and the message must name that one.
        p->set(key, Value());
        EXPECT_EQ(failure([&] { NKTimedButton::newButton(p); }),
                  std::string("ERROR : NKTimedButton : new - params.") + key + " is required");
    }
    auto p = params();
    // Here the key is present but its asset cannot be loaded, which gives a different message that
    // includes the path.
    p->set("fillMask", "assets/Gallery/no_such_mask");
    EXPECT_EQ(failure([&] { NKTimedButton::newButton(p); }),
              "ERROR : NKTimedButton : new - params.fillMask assets/Gallery/no_such_mask could not be loaded");
}
