// Swipe detector: the speed and limit judgements, one judgement per touch,
// cancels, removal, and that the touch still reaches the object's other listeners.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "engine/core/ModuleLoader.hpp"
#include "nkquarnlibrary/NKSwipe.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::Value;
using Points = std::vector<std::pair<double, double>>;

// The pad is centred on 240,160 at 480 by 320, so it covers x 0 to 480 and y 0 to 320 and the
// touch points used below land on it.
class Swipe : public testsupport::ControlsHarness {
protected:
    std::shared_ptr<nk::Rect> pad;

    void SetUp() override {
        ControlsHarness::SetUp();
        pad = onStage(nk::Rect::create(480, 320));
        pad->setPosition(240, 160);
        // Each swipe becomes one string such as "left ended", so one comparison checks direction,
        // phase, number and order. An event without a direction would show up as "?".
        pad->addEventListener("swipe", [this](nk::DisplayEvent& e) {
            recorder.add(nk::get(e.data, "direction").asString("?") + " " + e.phase);
            return false;
        });
    }
    void listen(nk::TablePtr params = nullptr) { NKSwipe::addSwipeEventListener(pad, params); }
};

struct SwipeCase {
    const char* name;
    double xLimit, yLimit;
    Points path;
    // The durations in the case names count two intervals for a two-point path: 100 ms between
    // gives a fifth of a second, 500 gives a whole one.
    double msBetween;
    std::vector<std::string> expected;
};
// Lets a failing case print its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const SwipeCase& c) { return os << c.name; }

class SwipeJudgement : public Swipe, public ::testing::WithParamInterface<SwipeCase> {};

// No finite distance exceeds infinity, so a case with this limit can only send by speed at the end
// of the touch.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// Speed is judged at the end and equality passes: 50 points in 0.5 s is exactly the default 100
// and sends. Limits are judged during a move and equality fails: 300 to 219 is 81 and passes a
// limit of 80, while 300 to 220 is 80 and does not. Once a move has sent, the fast end of the same
// touch adds nothing.
const SwipeCase kCases[] = {
    {"FiftyLeftInAFifthOfASecond", kNoLimit, kNoLimit, {{300, 160}, {250, 160}}, 100, {"left ended"}},
    {"FiftyLeftInASecond", kNoLimit, kNoLimit, {{300, 160}, {250, 160}}, 500, {}},
    {"SpeedEqualToSensitivitySends", kNoLimit, kNoLimit, {{300, 160}, {250, 160}}, 250, {"left ended"}},
    {"FastDiagonalEndSendsHorizontalFirst", kNoLimit, kNoLimit, {{200, 100}, {260, 140}}, 125,
     {"right ended", "down ended"}},
    {"FastUpEnd", kNoLimit, kNoLimit, {{200, 200}, {200, 150}}, 100, {"up ended"}},
    {"BeyondXLimitSendsDuringTheMoveOnly", 80, kNoLimit, {{300, 160}, {219, 160}, {100, 160}}, 20, {"left moved"}},
    {"AtXLimitSendsNothing", 80, kNoLimit, {{300, 160}, {220, 160}}, 2000, {}},
    {"BeyondBothLimitsInOneMove", 80, 80, {{100, 100}, {190, 190}, {190, 190}}, 20, {"right moved", "down moved"}},
    {"BeyondYLimitUpwards", kNoLimit, 40, {{200, 200}, {200, 159}}, 2000, {"up moved"}},
};

TEST_P(SwipeJudgement, SendsTheExpectedSwipes) {
    const auto& c = GetParam();
    // speedSensitivity is left out, so its default applies to every case.
    listen(Table::record({{"xLimit", c.xLimit}, {"yLimit", c.yLimit}}));
    touchPath(c.path, c.msBetween);
    EXPECT_EQ(recorder.take(), c.expected);
    // The next touch is judged afresh.
    touchPath({{300, 160}, {250, 160}}, 100);
    // Fifty points left stays inside the smallest xLimit in the table, 80, so this swipe comes
    // from the end and not from the move.
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"left ended"});
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeJudgement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// No time passes between these touches, so there is no finite speed to compare. One point along x
// is enough to send, while y, which did not move, must stay silent.
TEST_F(Swipe, AnEndInTheSameMillisecondCountsEveryNonZeroAxis) {
    listen();
    touches().touch(nk::TouchPhase::Began, 100, 100, 0);
    touches().touch(nk::TouchPhase::Moved, 101, 100, 0);
    touches().touch(nk::TouchPhase::Ended, 101, 100, 0);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"right ended"});
}

// The caller's own table is filled in with the defaults. A second add on the same object leaves
// its table untouched and keeps the first listener with the first settings.
TEST_F(Swipe, CompletesDefaultsAndASecondAddChangesNothing) {
    auto first = Table::make();
    listen(first);
    EXPECT_EQ(first->get("speedSensitivity").asNumber(), 100);
    EXPECT_EQ(first->get("xLimit").asNumber(), kNoLimit);
    Value listener = pad->record().get(NKSwipe::kListenerField);
    ASSERT_TRUE(listener.isFunction());

    auto second = Table::record({{"xLimit", 1.0}});
    listen(second);
    EXPECT_TRUE(second->get("speedSensitivity").isNil());
    EXPECT_EQ(pad->record().get(NKSwipe::kListenerField), listener);
    touchPath({{300, 160}, {290, 160}}, 1000);  // 10 points, slowly: a limit of 1 would send
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(Swipe, TheTouchStillReachesOtherListenersAndFocusFollowsTheTouch) {
    int heard = 0;
    listen();
    // Added beside the swipe's own touch listener; it must hear began, moved and ended, hence
    // three.
    pad->addEventListener("touch", [&](nk::DisplayEvent&) { return ++heard, true; });
    touches().touch(nk::TouchPhase::Began, 300, 160, 3);
    EXPECT_EQ(stage().focus(3), pad);
    touches().touch(nk::TouchPhase::Moved, 250, 160, 3);
    touches().touch(nk::TouchPhase::Ended, 250, 160, 3);
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(stage().focus(3), nullptr);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"left ended"});
}

// Twenty points exceed the limit of 10, so the swipe is sent while the touch is still down, and
// the focus goes at that moment rather than at the end.
TEST_F(Swipe, ASwipeDuringAMoveReleasesTheFocus) {
    listen(Table::record({{"xLimit", 10.0}}));
    touches().touch(nk::TouchPhase::Began, 300, 160, 1);
    touches().touch(nk::TouchPhase::Moved, 280, 160, 1);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"left moved"});
    EXPECT_EQ(stage().focus(1), nullptr);
}

// The move covers 100 points with no time passing, which would send a swipe if the touch ended
// normally.
TEST_F(Swipe, ACancelReleasesTheFocusAndJudgesNothing) {
    listen();
    touches().touch(nk::TouchPhase::Began, 300, 160, 2);
    touches().touch(nk::TouchPhase::Moved, 200, 160, 2);
    // Keep the focus past the engine's own release at the end of the touch.
    pad->addEventListener("touch", [&](nk::DisplayEvent& e) {
        // Looks from inside the cancelled event, because once the touch is over the engine has let
        // go of the focus too and the check would tell nothing.
        if (e.phase == "cancelled") { EXPECT_EQ(stage().focus(2), nullptr); }
        return false;
    });
    touches().touch(nk::TouchPhase::Cancelled, 200, 160, 2);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(Swipe, AnEndWithoutAStartIsNotJudged) {
    listen();
    auto other = onStage(nk::Rect::create(40, 40));
    other->setPosition(20, 20);
    other->addEventListener("touch", [](nk::DisplayEvent&) { return true; });
    touches().touch(nk::TouchPhase::Began, 20, 20, 0);  // lands on the other object, above the pad
    // Directs the end of touch 0 to the pad, which never received its beginning and so has no
    // starting point to measure from.
    stage().setFocus(pad, 0);
    touches().touch(nk::TouchPhase::Ended, 300, 20, 0);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(Swipe, RemovalStopsTheSwipesAndLoadsThroughTheRegistry) {
    auto loaded = runtime.service<nk::ModuleLoader>().load(NKSwipe::kModulePath);
    ASSERT_TRUE(loaded.found) << loaded.message;
    Value module = loaded.value;
    // A nil second argument stands for no parameters, as the null table does in listen().
    nk::get(module, "addSwipeEventListener").call({Value(pad), Value()});
    touchPath({{300, 160}, {250, 160}}, 100);
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"left ended"});

    nk::get(module, "removeSwipeEventListener").call({Value(pad)});
    EXPECT_TRUE(pad->record().get(NKSwipe::kListenerField).isNil());
    // Removal must clear both the stored listener and the touch listener. The fixture's own
    // "swipe" listener stays, so the silence below means that no swipe was sent.
    EXPECT_FALSE(pad->hasEventListener("touch"));
    touchPath({{300, 160}, {250, 160}}, 100);
    EXPECT_TRUE(recorder.take().empty());
    nk::get(module, "removeSwipeEventListener").call({Value(pad)});  // a second removal does nothing
}

}  // namespace
