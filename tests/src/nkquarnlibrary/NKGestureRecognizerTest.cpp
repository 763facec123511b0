// Gesture recognizer: the move classification through real touches, taps with
// one and two fingers, disagreement, the area, focus, start and stop.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/ModuleLoader.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKGestureRecognizer.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKGestureRecognizer::GestureRecognizer;
using nk::Table;
using nk::TouchPhase;
using nk::Value;
using Entries = std::vector<std::string>;

constexpr double kCx = 240, kCy = 160;  // the area's origin; it reaches 100 points on each side

// The fixture lays a 480 by 320 background under the area, so a touch beyond the area still hits
// the parent, which carries the recognizer's touch listener. Every test starts with a running
// recognizer whose callback records the gesture name and the finger count, such as "kTap 1".
class Gestures : public testsupport::ControlsHarness {
protected:
    nk::GroupPtr parent, area;
    std::shared_ptr<GestureRecognizer> recognizer;

    void SetUp() override {
        ControlsHarness::SetUp();
        parent = onStage(std::make_shared<nk::Group>());
        auto background = nk::Rect::create(480, 320);
        background->setPosition(240, 160);
        parent->insert(background);
        area = std::make_shared<nk::Group>();
        area->insert(nk::Rect::create(100, 100));
        area->setPosition(kCx, kCy);
        parent->insert(area);
        recognizer = make(Table::record({{"group", Value(area)},
                                         {"parentGroup", Value(parent)},
                                         {"callback", recorder.call("", [](const nk::Values& a) {
                                              return nk::arg(a, 0).asString("?") + " " +
                                                     std::to_string(nk::arg(a, 1).asInt());
                                          })}}));
        recognizer->start();
    }
    // Goes through the module loader and the module's "new" value, the way a script would, instead
    // of constructing the class directly. The result is not started yet, so callers must call
    // start() themselves.
    std::shared_ptr<GestureRecognizer> make(const nk::TablePtr& params) {
        auto loaded = runtime.service<nk::ModuleLoader>().load(NKGestureRecognizer::kModulePath);
        EXPECT_TRUE(loaded.found) << loaded.message;
        return nk::get(loaded.value, "new").call1({Value(params)}).as<GestureRecognizer>();
    }
    // Offsets are relative to the area's origin, and the id tells the fingers apart across the
    // phases.
    void touch(TouchPhase phase, double dx, double dy, nk::TouchId id) { touches().touch(phase, kCx + dx, kCy + dy, id); }
};

struct MoveCase {
    const char* name;
    double dx, dy;
    const char* gesture;  // "" for none
};
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

class GestureMoves : public Gestures, public ::testing::WithParamInterface<MoveCase> {};

// Positive dy points down. The rows pin the limits: 30 points along an axis count and 29 do not,
// while a drift of 20 across the move still leaves it straight. A drift of 25, as in (35, 25), is
// too much for a straight swipe and too little for a diagonal one, so nothing is reported.
const MoveCase kMoves[] = {
    {"Right", 30, 0, "kSwipeRight"},
    {"RightWithTwentyOfDrift", 30, -20, "kSwipeRight"},
    {"BottomRight", 30, 30, "kSwipeBottomRight"},
    {"UpperRight", 30, -30, "kSwipeUpperRight"},
    {"BottomLeft", -30, 30, "kSwipeBottomLeft"},
    {"UpperLeft", -40, -30, "kSwipeUpperLeft"},
    {"Left", -30, 0, "kSwipeLeft"},
    {"Down", 20, 30, "kSwipeDown"},
    {"Up", 0, -30, "kSwipeUp"},
    {"BetweenRightAndBottomRight", 35, 25, ""},
    {"BetweenDownAndBottomRight", 25, 35, ""},
    {"ShortOfThirty", 29, 0, ""},
};

// Each case is checked twice, first by the pure classification and then through the whole touch
// path, so a failure shows which of the two is off. The cases without a gesture also prove that
// such a move does not end as a tap.
TEST_P(GestureMoves, OneFingerMoveReportsItsDirectionOnce) {
    const auto& c = GetParam();
    EXPECT_EQ(NKGestureRecognizer::classifyMove(c.dx, c.dy), c.gesture);
    // Through real touches: the move reports; a second move and the end add nothing.
    touchPath({{kCx, kCy}, {kCx + c.dx, kCy + c.dy}, {kCx + c.dx, kCy + c.dy}});
    // The first character of an empty name is the terminator, so the condition picks an empty list
    // for the cases without a gesture. The appended 1 is the finger count.
    EXPECT_EQ(recorder.take(), *c.gesture ? Entries{std::string(c.gesture) + " 1"} : Entries{});
    EXPECT_FALSE(recognizer->startRecognizing());
}

INSTANTIATE_TEST_SUITE_P(Cases, GestureMoves, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gestures, OneFingerTapAndAWanderingFingerThatComesBack) {
    // The point lies 90 off the origin on both axes, outside the 100 by 100 rectangle, which
    // reaches only 50 points from its centre, and still counts as inside the area.
    tapAt(kCx + 90, kCy - 90);
    EXPECT_EQ(recorder.take(), Entries{"kTap 1"});
    // At 25 points the finger is short of a swipe, and it lifts only 5 points from its start on
    // each axis. The tap is therefore judged by where the finger ends, not by how far it strayed.
    touchPath({{kCx, kCy}, {kCx + 25, kCy}, {kCx + 5, kCy + 5}});
    EXPECT_EQ(recorder.take(), Entries{"kTap 1"});
}

TEST_F(Gestures, TwoFingerTapIsReportedWhenTheSecondLifts) {
    nk::TablePtr reported;
    // Replacing the fixture's recognizer drops the first one together with its listener, so only
    // the new callback hears the touches below.
    recognizer = make(Table::record({{"group", Value(area)},
                                     {"parentGroup", Value(parent)},
                                     {"callback", Value(nk::makeFunction([&](const nk::Values& a) {
                                          recorder.add(nk::arg(a, 0).asString("?") + " " +
                                                       std::to_string(nk::arg(a, 1).asInt()));
                                          reported = nk::arg(a, 2).asTable();
                                          return nk::Values{};
                                      }))}}));
    recognizer->start();
    touch(TouchPhase::Began, 0, 0, 1);
    touch(TouchPhase::Began, 40, 0, 2);
    // The first finger lifts 3 points from where it began, which is still a tap, but its result
    // has to wait until the second finger has lifted too.
    touch(TouchPhase::Ended, 3, 0, 1);
    EXPECT_TRUE(recorder.entries().empty());
    touch(TouchPhase::Ended, 40, 4, 2);
    EXPECT_EQ(recorder.take(), Entries{"kTap 2"});
    ASSERT_TRUE(reported);
    EXPECT_EQ(nk::get(reported->get(Value(2.0)), "gesture").asString(""), "kTap");
    EXPECT_NE(recognizer->touches(), reported);  // the callback keeps the map it was given
}

// A gesture is reported only when all fingers made the same one. Here finger 1 moves 40 points to
// the right while finger 2 lifts where it began, so the recognition ends silently.
TEST_F(Gestures, TwoFingersThatDisagreeReportNothing) {
    touch(TouchPhase::Began, 0, 0, 1);
    touch(TouchPhase::Began, 40, 0, 2);
    touch(TouchPhase::Moved, 40, 0, 1);  // one finger swipes right, the other stays
    touch(TouchPhase::Ended, 40, 0, 1);
    // Finger 2 is still down, so the recognition is open although finger 1 has already finished
    // its swipe.
    EXPECT_TRUE(recognizer->startRecognizing());
    touch(TouchPhase::Ended, 40, 0, 2);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(recognizer->startRecognizing());
    tapAt(kCx, kCy);  // the next recognition starts afresh
    EXPECT_EQ(recorder.take(), Entries{"kTap 1"});
}

TEST_F(Gestures, AFingerOutsideTheAreaStartsNothingButHoldsTheFocus) {
    // This point is 160 right of and 140 below the area's origin, beyond its reach, but still on
    // the background.
    touches().touch(TouchPhase::Began, 400, 300, 5);
    EXPECT_FALSE(recognizer->startRecognizing());
    EXPECT_EQ(stage().focus(5), parent);
    EXPECT_EQ(stage().focus(6), parent);  // the focus of all touches
    // A move of 40 points up would be a swipe had the touch begun inside the area, so the empty
    // record shows that the starting point decides.
    touches().touch(TouchPhase::Moved, 400, 260, 5);
    touches().touch(TouchPhase::Ended, 400, 300, 5);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(stage().focus(5), nullptr);
    EXPECT_TRUE(recognizer->touchIDs().empty());
}

TEST_F(Gestures, StopRemovesTheListenerAndChoosesTheMultitouchSwitch) {
    EXPECT_TRUE(touches().multitouch());
    touch(TouchPhase::Began, 0, 0, 1);
    // Stopping in the middle of a touch must release the focus and forget the finger. With true,
    // multitouch stays on, whereas the plain stop() further down switches it off.
    recognizer->stop(true);
    EXPECT_TRUE(touches().multitouch());
    EXPECT_EQ(stage().focus(1), nullptr);
    EXPECT_TRUE(recognizer->touchIDs().empty());
    // The finger that was down when the recognizer stopped now lifts, and neither this nor a fresh
    // tap may reach the callback.
    touch(TouchPhase::Ended, 0, 0, 1);
    tapAt(kCx, kCy);
    EXPECT_TRUE(recorder.take().empty());

    recognizer->start();
    recognizer->stop();
    EXPECT_FALSE(touches().multitouch());
    // A restart has to switch multitouch on again, because the stop before it switched it off.
    recognizer->start();
    EXPECT_TRUE(touches().multitouch());
    tapAt(kCx, kCy);
    EXPECT_EQ(recorder.take(), Entries{"kTap 1"});
}

TEST_F(Gestures, ADroppedRecognizerTakesItsListenerAndFocusAlong) {
    touch(TouchPhase::Began, 0, 0, 1);
    // The finger is still down here. The fixture's pointer must be the last owner: a listener that
    // kept the recognizer alive would leave both the listener and the focus behind.
    recognizer.reset();
    EXPECT_FALSE(parent->hasEventListener("touch"));
    EXPECT_EQ(stage().focus(1), nullptr);
}

// Leaving out a group is reported by start(), and the message names the missing one.
TEST_F(Gestures, StartNeedsBothGroups) {
    EXPECT_EQ(failure([&] { make(Table::record({{"parentGroup", Value(parent)}}))->start(); }),
              "ERROR : NKGestureRecognizer : start - group is missing");
    EXPECT_EQ(failure([&] { make(Table::record({{"group", Value(area)}}))->start(); }),
              "ERROR : NKGestureRecognizer : start - parentGroup is missing");
    // Nothing in the test sets these globals. They are there once the fixture has loaded the
    // module.
    EXPECT_EQ(runtime.global("kGestureSwipeUpperLeft").asString(""), "kSwipeUpperLeft");
    EXPECT_EQ(runtime.global("kGestureEvent").asString(""), "gesture");
}

}  // namespace
