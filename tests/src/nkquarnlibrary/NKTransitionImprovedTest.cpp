/*
 * Steps a test runtime by hand, in frames of known length, and checks what the tween engine then
 * does to display objects, a physics body and a touch joint. The fixture's helpers build the
 * parameters, log callbacks in the order they fire and advance time, so a test mostly reads as
 * start, step, compare. A tween begun with to() moves nothing until a frame runs, while from()
 * writes its values at once. The second fixture puts a set of controls on top of the same engine,
 * which file running handles under string ids or numbered positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/physics/Body.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/World.hpp"
#include "engine/physics/PhysicsFixtures.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"

namespace {

namespace ti = NKTransitionImproved;
using ti::TweenParams;

// GoogleTest builds a new fixture object for each test, so the rect and the call log start fresh
// and no callback order carries over.
class TweenEngineTest : public ::testing::Test {
protected:
    // Declared first, so it is up before the rect is created and is destroyed after the rect and
    // the log.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::shared_ptr<nk::Rect> rect = nk::Rect::create(10, 10);
    std::vector<std::string> calls;

    // Records every callback of the handle by name.
    TweenParams logged(TweenParams p) {
        // These assignments replace callbacks already in p, so a test that wants its own onStart
        // must set it after calling logged(), and "start" is then missing from the log.
        p.onStart = [this](const nk::ObjectPtr&) { calls.push_back("start"); };
        p.onStop = [this](const nk::ObjectPtr&) { calls.push_back("stop"); };
        p.onCancel = [this](const nk::ObjectPtr&) { calls.push_back("cancel"); };
        p.onComplete = [this](const nk::ObjectPtr&) { calls.push_back("complete"); };
        p.onLoop = [this](const nk::ObjectPtr&) { calls.push_back("loop"); };
        return p;
    }
    // The default of 100 ms is ten default frames, so a linear move covers a tenth of its way per
    // frame, which gives the tests round expected values.
    static TweenParams moveX(double to, double time = 100) {
        TweenParams p;
        // set() hands back the record itself, which is why the duration can be assigned at the end
        // of the chain.
        p.set(ti::kX, to).time = time;
        return p;
    }
    // Time passes only through these calls, so n frames are exactly n * ms milliseconds for the
    // engine.
    void frames(int n, double ms = 10) {
        for (int i = 0; i < n; ++i) runtime.frame(ms);
    }
};

// Start and change are fixed when to() returns: from x 100 to 200 gives a change of 100, and y is
// not animated because no target was set for it.
TEST_F(TweenEngineTest, MovesLinearlyAfterTheDelayAndCompletesAtTheEndValue) {
    rect->setPosition(100, 7);
    auto p = logged(moveX(200));
    p.delay = 50;
    auto h = ti::to(rect, p);
    EXPECT_EQ(h->start(ti::kX), 100);
    EXPECT_EQ(h->change(ti::kX), 100);
    EXPECT_FALSE(h->animates(ti::kY));
    frames(5);  // 50 ms: still within the delay
    EXPECT_EQ(rect->x(), 100);
    EXPECT_TRUE(calls.empty());
    // The frame that ends at exactly 50 ms still belongs to the delay. This one ends at 60 ms, 10
    // ms into the tween: 100 + 100 * 10 / 100 = 110.
    frames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 110);
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    frames(4);
    EXPECT_DOUBLE_EQ(rect->x(), 150);
    // Runs to 160 ms, past the end at 50 + 100 ms, where the exact target must stand rather than a
    // rounded step.
    frames(6);
    EXPECT_EQ(rect->x(), 200);
    EXPECT_EQ(rect->y(), 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "complete"}));
    EXPECT_TRUE(h->canceled());
    EXPECT_EQ(ti::liveCount(), 0u);
    // More frames after the end must not add a fourth callback.
    frames(3);
    EXPECT_EQ(calls.size(), 3u);
}

// Two frames use up the 20 ms delay without a change. The third jumps straight to the target and
// fires start, stop and complete together.
TEST_F(TweenEngineTest, ZeroTimeCompletesInTheFirstFrameAfterTheDelay) {
    auto p = logged(moveX(40, 0));
    p.delay = 20;
    ti::to(rect, p);
    frames(2);
    EXPECT_EQ(rect->x(), 0);
    frames(1);
    EXPECT_EQ(rect->x(), 40);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "complete"}));
}

TEST_F(TweenEngineTest, DeltaTargetsAreChangesFromTheCurrentValues) {
    rect->setRotation(30);
    rect->setAlpha(0.5);
    TweenParams p;
    // Keys may be given as plain strings, and a key the engine does not know is skipped without
    // disturbing the others.
    p.set(ti::kRotation, 60).set(ti::kAlpha, -0.25).set("xScale", 1).set("noSuchKey", 3);
    p.delta = true;
    auto h = ti::to(rect, p);
    // With delta the end is start plus target: rotation 30 + 60 = 90, scale 1 + 1 = 2, alpha 0.5 -
    // 0.25 = 0.25.
    EXPECT_EQ(h->end(ti::kRotation), 90);
    EXPECT_EQ(h->end(ti::kXScale), 2);
    // No time was set, so these 600 ms have to cover the default duration.
    frames(60);
    EXPECT_EQ(rect->rotation(), 90);
    EXPECT_DOUBLE_EQ(rect->alpha(), 0.25);
    EXPECT_EQ(rect->xScale(), 2);
}

// A count of 2 means three iterations of 100 ms. onLoop fires at the two boundaries between them,
// and start, stop and complete fire once for the whole run.
TEST_F(TweenEngineTest, LoopsRunOneIterationMoreThanTheCountAndRestartFromTheStart) {
    auto p = logged(moveX(100));
    p.loopCount = 2;
    ti::to(rect, p);
    frames(10);  // the first boundary: no value applied in its frame
    EXPECT_DOUBLE_EQ(rect->x(), 90);
    frames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 10);
    // Brings the time to 410 ms, past the end at 300 ms.
    frames(30);
    EXPECT_EQ(rect->x(), 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "loop", "loop", "stop", "complete"}));
}

TEST_F(TweenEngineTest, ANegativeLoopCountRepeatsUntilCancelled) {
    auto p = logged(moveX(100));
    p.loopCount = -1;
    auto h = ti::to(rect, p);
    frames(1000);
    EXPECT_FALSE(h->canceled());
    // 1000 frames of 10 ms are 10000 ms, and a boundary falls on every tenth frame, the last one
    // included: 100 loops.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "loop"), 100);
    ti::cancel(h);
    EXPECT_EQ(calls.back(), "cancel");
}

// One loop with bounce is one leg out and one leg back, so the tween ends where it began. For the
// way back the engine swaps start and end, exchanges the in curve for its out counterpart and
// mirrors each fraction f to 1 - f.
TEST_F(TweenEngineTest, BounceWithOneLoopEndsAtTheStartWithMirroredFractions) {
    rect->setPosition(10, 20);
    TweenParams p;
    p.set(ti::kX, 110).set(ti::kY, 0).time = 100;
    p.transition = "inQuad";
    p.loopCount = 1;
    p.loopDirection = "bounce";
    std::vector<std::pair<double, double>> fired;  // (fraction given, x at that moment)
    p.onFrac = {{0.25, [&](const nk::ObjectPtr&, double f) { fired.emplace_back(f, rect->x()); }},
                {1.5, [&](const nk::ObjectPtr&, double f) { fired.emplace_back(f, -1); }}};
    std::vector<double> forward, backward;
    auto h = ti::to(rect, p);
    // Nine frames only, because the tenth lands on the boundary, which applies no value that could
    // be compared.
    for (int i = 0; i < 9; ++i) {
        runtime.frame(10);
        forward.push_back(rect->x());
    }
    frames(1);  // the boundary
    // The swap is already visible in the boundary frame, before the first backward step.
    EXPECT_EQ(h->transitionEasing(), "outQuad");
    EXPECT_EQ(h->start(ti::kX), 110);
    for (int i = 0; i < 9; ++i) {
        runtime.frame(10);
        backward.push_back(rect->x());
    }
    frames(1);
    EXPECT_EQ(rect->x(), 10);
    EXPECT_EQ(rect->y(), 20);
    EXPECT_TRUE(h->canceled());
    // For example, the last forward step at 90 ms gives 10 + 100 * 0.81 = 91, and the first
    // backward one gives 110 - 100 * 0.19 = 91.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(backward[i], forward[8 - i], 1e-9);  // the legs retrace each other
    // The fraction above 1 never fires forward; mirrored (-0.5) it fires at once backward.
    ASSERT_EQ(fired.size(), 3u);
    // 0.25 fires on the way out, and its mirror 0.75 on the way back, so one listener accounts for
    // two of the three entries.
    EXPECT_DOUBLE_EQ(fired[0].first, 0.25);
    EXPECT_DOUBLE_EQ(fired[1].first, -0.5);
    EXPECT_DOUBLE_EQ(fired[2].first, 0.75);
    // The step before it, at 70 ms, left x at 110 - 100 * 0.91 = 19, which is also the forward
    // value at 30 ms, index 2.
    EXPECT_NEAR(fired[2].second, forward[2], 1e-9);  // fired before the backward step at 80 ms was applied
}

// Two loops make three legs, 0 to 50, back to 0 and again to 50, so an even count finishes at the
// target. 31 frames pass the end at 300 ms.
TEST_F(TweenEngineTest, BounceWithTwoLoopsEndsAtTheEndValues) {
    auto p = moveX(50);
    p.loopCount = 2;
    p.loopDirection = "bounce";
    ti::to(rect, p);
    frames(31);
    EXPECT_EQ(rect->x(), 50);
}

// An unknown name is no error: the tween falls back to linear, and the easing stays empty after
// the swap too. At 110 ms the backward leg has run 10 ms, so x is 100 - 10 = 90.
TEST_F(TweenEngineTest, AnUnknownCurveAndItsBounceLegsRunLinear) {
    auto p = moveX(100);
    p.transition = "wobbly";
    p.loopCount = 1;
    p.loopDirection = "bounce";
    auto h = ti::to(rect, p);
    frames(3);
    EXPECT_DOUBLE_EQ(rect->x(), 30);
    frames(8);
    EXPECT_TRUE(h->transitionEasing().empty());
    EXPECT_DOUBLE_EQ(rect->x(), 90);
}

// Start and end are both 42, so the change is zero. An elastic formula that divides by the
// amplitude would yield NaN here, which compares unequal to everything, so the check in each frame
// would catch it.
TEST_F(TweenEngineTest, ElasticTweenWithoutChangeKeepsTheValueWhileStepping) {
    rect->setY(42);
    for (const char* name : {"inElastic", "outElastic", "inOutElastic"}) {
        TweenParams p;
        p.set(ti::kY, 42).time = 100;
        p.transition = name;
        ti::to(rect, p);
        // Eleven frames outlast the 100 ms, so one curve is done before the next tween starts on
        // the same property.
        for (int i = 0; i < 11; ++i) {
            runtime.frame(10);
            EXPECT_EQ(rect->y(), 42) << name;
        }
    }
}

// 0.5 is passed inside an iteration. 1.0 is still pending when the iteration ends and is fired
// there. Both are armed again for the second iteration.
TEST_F(TweenEngineTest, FractionalListenersFireOncePerIterationAndPendingOnesAtTheEnd) {
    auto p = moveX(100);
    p.loopCount = 1;
    std::vector<double> fired;
    // The second listener adds 10, so its entries show up as 11 and cannot be mistaken for the
    // first one's.
    p.onFrac = {{0.5, [&](const nk::ObjectPtr&, double f) { fired.push_back(f); }},
                {1.0, [&](const nk::ObjectPtr&, double f) { fired.push_back(f + 10); }}};
    // Copied before the start, to show afterwards that the engine did its fraction bookkeeping
    // outside the caller's record.
    TweenParams kept = p;
    ti::to(rect, p);
    frames(22);
    EXPECT_EQ(fired, (std::vector<double>{0.5, 11, 0.5, 11}));
    EXPECT_EQ(kept.onFrac[0].fraction, p.onFrac[0].fraction);  // the caller's records are untouched
}

// The 500 ms spent paused would finish the tween five times over if they counted. Instead x stays
// at 30 and goes on to 50 with the next 20 ms.
TEST_F(TweenEngineTest, PausedTimeIsNotCountedAndPausingFiresNothing) {
    auto p = logged(moveX(100));
    auto h = ti::to(rect, p);
    frames(3);
    ti::pause(h);
    frames(50);
    EXPECT_DOUBLE_EQ(rect->x(), 30);
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    ti::resume(h);
    frames(2);
    EXPECT_DOUBLE_EQ(rect->x(), 50);
}

TEST_F(TweenEngineTest, TheTimeScaleSpeedsTheTweenUp) {
    auto h = ti::to(rect, moveX(100));
    // A scale of 2 makes 20 ms of frames count as 40 ms of tween time, hence x = 40.
    h->setTimeScale(2);
    frames(2);
    EXPECT_DOUBLE_EQ(rect->x(), 40);
}

// The missing object is noticed only when an active tween is stepped. While paused the handle
// stays uncancelled and the console quiet, and the first frame after resuming warns once, then
// fires stop and cancel.
TEST_F(TweenEngineTest, ARemovedObjectCancelsItsTweenWithAWarningOnlyWhileActive) {
    auto h = ti::to(rect, logged(moveX(100)));
    frames(2);
    ti::pause(h);
    rect->removeSelf();
    frames(5);
    EXPECT_FALSE(runtime.console().contains("Object Missing"));
    EXPECT_FALSE(h->canceled());
    ti::resume(h);
    frames(1);
    EXPECT_EQ(runtime.console().count("Transition Warning: Object Missing. Cancelling transition."), 1u);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "cancel"}));
    EXPECT_TRUE(h->canceled());
}

// Ending is final. Cancelling before the first frame fires stop and cancel without a start, and
// later cancels add nothing, whatever the second argument.
TEST_F(TweenEngineTest, CancellingTwiceOrAfterCompletionFiresNothing) {
    auto h = ti::to(rect, logged(moveX(100)));
    ti::cancel(h);
    ti::cancel(h);
    ti::cancel(h, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel"}));
    calls.clear();
    auto done = ti::to(rect, logged(moveX(5, 0)));
    frames(1);
    ti::cancel(done);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "stop", "complete"}));
}

TEST_F(TweenEngineTest, CancelledInsideOnStartTheFrameStillStepsAndCompletionFiresOnlyOnComplete) {
    // Declared before the callback, which captures it by reference: the handle is assigned when
    // to() returns, and onStart runs only in the first frame after that.
    ti::TweenPtr h;
    auto p = logged(moveX(100));
    p.onStart = [&](const nk::ObjectPtr&) { ti::cancel(h); };
    h = ti::to(rect, p);
    frames(1);
    // The cancel does not cut short the frame it happens in, so x takes this one step to 10 and
    // then stays there.
    EXPECT_DOUBLE_EQ(rect->x(), 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel"}));
    frames(20);
    EXPECT_DOUBLE_EQ(rect->x(), 10);

    calls.clear();
    auto q = logged(moveX(7, 0));
    q.onStart = [&](const nk::ObjectPtr&) { ti::cancel(h); };
    h = ti::to(rect, q);
    frames(1);
    EXPECT_EQ(rect->x(), 7);
    // With zero time the same frame also reaches the end. Since the cancel has already fired stop,
    // completion adds only complete and no second stop.
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel", "complete"}));
}

// from() swaps the roles: the object jumps to the given values, and the caller's record is
// rewritten to hold the old ones as targets. A record used again afterwards therefore leads
// somewhere else.
TEST_F(TweenEngineTest, FromAppliesTheValuesAtOnceAndTweensBack) {
    rect->setPosition(5, 6);
    TweenParams p;
    p.set(ti::kX, 50).set(ti::kAlpha, 0).time = 100;
    ti::from(rect, p);
    EXPECT_EQ(rect->x(), 50);
    EXPECT_EQ(rect->alpha(), 0);
    EXPECT_EQ(p.get(ti::kX), 5);  // the record now leads back
    EXPECT_EQ(p.get(ti::kAlpha), 1);
    frames(11);
    EXPECT_EQ(rect->x(), 5);
    EXPECT_EQ(rect->alpha(), 1);
}

// With delta the object is shifted by the given amounts, maskX 3 + 10 = 13 and maskScaleY 1 + 1 =
// 2, and the record gets the opposite amounts. Halfway back maskX is 13 - 5 = 8.
TEST_F(TweenEngineTest, FromWithDeltaShiftsTheMaskAndTweensItBack) {
    rect->setMaskX(3);
    TweenParams p;
    p.set(ti::kMaskX, 10).set(ti::kMaskScaleY, 1).time = 100;
    p.delta = true;
    ti::from(rect, p);
    EXPECT_EQ(rect->maskX(), 13);
    EXPECT_EQ(rect->maskScaleY(), 2);
    EXPECT_EQ(p.get(ti::kMaskX), -10);
    frames(5);
    EXPECT_DOUBLE_EQ(rect->maskX(), 8);
    frames(6);
    EXPECT_EQ(rect->maskX(), 3);
    EXPECT_EQ(rect->maskScaleY(), 1);
}

TEST_F(TweenEngineTest, APositionCurveOverridesXAndYAndIsIgnoredWithDelta) {
    TweenParams p;
    p.set(ti::kX, 100).time = 100;
    // The first number is where the curve's argument begins, not an offset to x: after 20 ms the
    // function gets 1020 and returns (1020, -1020). The plain x target of 100 would have given 20.
    p.parametrizedCurve = {1000, [](double t) { return std::pair{t, -t}; }};
    ti::to(rect, p);
    frames(2);
    EXPECT_EQ(rect->x(), 1020);
    EXPECT_EQ(rect->y(), -1020);
    frames(9);
    EXPECT_EQ(rect->x(), 1100);

    auto other = nk::Rect::create(1, 1);
    // With delta the curve is left out, so x moves by the plain target, 100 * 20 / 100 = 20, and y
    // stays untouched.
    p.delta = true;
    ti::to(other, p);
    frames(2);
    EXPECT_DOUBLE_EQ(other->x(), 20);
    EXPECT_EQ(other->y(), 0);
}

// A callback starts a new tween while cancelAll() is still at work. That tween runs, but it is
// missing from the list of live handles, so the calls that act on all handles do not reach it.
TEST_F(TweenEngineTest, CancelAllEndsEveryHandleAndLeavesOnesStartedMeanwhileOutsideTheList) {
    ti::TweenPtr late;
    auto p = moveX(100);
    p.onCancel = [&](const nk::ObjectPtr&) {
        // The check keeps this to a single extra tween, however often the callback runs.
        if (!late) late = ti::to(nk::Rect::create(1, 1), moveX(10));
    };
    auto a = ti::to(rect, p);
    auto b = ti::to(rect, moveX(30));
    ti::cancelAll();
    EXPECT_TRUE(a->canceled());
    EXPECT_TRUE(b->canceled());
    ASSERT_TRUE(late);
    EXPECT_EQ(ti::liveCount(), 0u);
    ti::pauseAll();
    frames(20);
    EXPECT_TRUE(late->canceled());  // not reached by pauseAll: it ran to its end
}

// Neither x can go below zero here, so a sum of 0 means that both objects stood still for the 50
// ms.
TEST_F(TweenEngineTest, PauseAllAndResumeAllReachEveryLiveHandle) {
    auto other = nk::Rect::create(1, 1);
    ti::to(rect, moveX(100));
    ti::to(other, moveX(100));
    ti::pauseAll();
    frames(5);
    EXPECT_EQ(rect->x() + other->x(), 0);
    ti::resumeAll();
    frames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 10);
    EXPECT_DOUBLE_EQ(other->x(), 10);
}

TEST_F(TweenEngineTest, TweensAdvanceInTheOrderTheyJoinedThePerFrameEvent) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        auto p = moveX(1, 0);
        // i is captured by value, so each tween logs its own number; the zero time makes all three
        // start in the one frame below.
        p.onStart = [&order, i](const nk::ObjectPtr&) { order.push_back(i); };
        ti::to(nk::Rect::create(1, 1), p);
    }
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// Tweens and ordinary listeners share one order within a frame, given by when each joined.
// Cancelling a tween takes out its own place and leaves the rest in order.
TEST_F(TweenEngineTest, TweensKeepTheirPlaceAmongOtherPerFrameListeners) {
    auto& frameEvents = runtime.service<nk::FrameEvents>();
    std::vector<std::string> order;
    std::vector<std::shared_ptr<nk::Rect>> keep;
    auto startLogged = [&](std::string name) {
        auto p = moveX(1, 5);  // shorter than a frame: every frame ends a loop
        p.onLoop = [&order, name](const nk::ObjectPtr&) { order.push_back(name); };
        p.loopCount = -1;
        // Keeps the objects alive to the end of the test, also for the tween started inside the
        // listener.
        keep.push_back(nk::Rect::create(1, 1));
        return ti::to(keep.back(), p);
    };
    auto first = startLogged("t1");
    auto second = startLogged("t2");
    frameEvents.addEnterFrameListener([&](const nk::FrameInfo&) {
        // The log holds three entries here only in the first frame, after t1, t2 and L. Later
        // frames arrive with fewer, so t4 is started just once.
        order.push_back("L");
        // Started by a listener: waits for the next frame, as a listener added then would.
        if (order.size() == 3) startLogged("t4");
    });
    // Joined after the listener, so it is logged after L in each frame.
    auto third = startLogged("t3");
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"t1", "t2", "L", "t3"}));
    order.clear();
    ti::cancel(second);  // leaves the others where they are
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"t1", "L", "t3", "t4"}));
    ti::cancel(first);
    ti::cancel(third);
    order.clear();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"L", "t4"}));
}

TEST_F(TweenEngineTest, BodyVelocityAndTouchJointTargetsAreTweened) {
    auto& world = runtime.service<nk::physics::World>();
    world.start();
    // Without gravity nothing but the tween changes the velocity, so half of 100 ms gives half of
    // 60.
    world.setGravity(0, 0);
    auto thing = physics_test::addThing(world, 0, 0, nk::physics::BodyType::Dynamic, {physics_test::circle(5)});
    TweenParams v;
    v.set(ti::kVx, 60).time = 100;
    auto hv = ti::to(thing.object, v);
    EXPECT_TRUE(hv->animates(ti::kVx));
    frames(5);
    EXPECT_NEAR(thing.body->linearVelocity().x, 30, 1e-6);
    EXPECT_NEAR(thing.body->linearVelocity().y, 0, 1e-6);

    auto joint = world.newTouchJoint(*thing.body, 0, 0);
    // Set before to() so that the tween starts from y 20: after 50 ms it is 20 + 100 * 0.5 = 70,
    // while x keeps its 10.
    joint->setTarget(10, 20);
    TweenParams t;
    t.set(ti::kTargetY, 120).time = 100;
    auto ht = ti::to(joint, t);
    EXPECT_FALSE(ht->animates(ti::kTargetX));
    frames(5);
    EXPECT_NEAR(joint->target().x, 10, 1e-4);
    EXPECT_NEAR(joint->target().y, 70, 1e-4);

    TweenParams onPlainObject;  // no body: the velocity rows are skipped
    onPlainObject.set(ti::kVy, 5);
    EXPECT_FALSE(ti::to(rect, onPlainObject)->animates(ti::kVy));
}

// ---- per-object controls ----

class TweenControlsTest : public TweenEngineTest {
protected:
    // As a member of the derived fixture it is destroyed before the runtime and the rect.
    ti::TweenControls controls;
};

TEST_F(TweenControlsTest, AStringIdReplacesItsHandleByCancellingIt) {
    auto first = ti::to(rect, logged(moveX(100)));
    EXPECT_EQ(controls.startTransition("kMove", first), nk::Value("kMove"));
    auto second = ti::to(rect, moveX(50));
    controls.startTransition("kMove", second);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel"}));
    EXPECT_EQ(controls.transition("kMove"), second);
}

// The id's old handle is cancelled before the new one is stored, even if both are the same. The id
// then holds an ended handle, on which further cancel and pause calls fire nothing.
TEST_F(TweenControlsTest, StartingTheSameHandleTwiceUnderOneIdCancelsItAndKeepsIt) {
    auto h = ti::to(rect, logged(moveX(100)));
    controls.startTransition("a", h);
    controls.startTransition("a", h);
    EXPECT_EQ(calls, (std::vector<std::string>{"stop", "cancel"}));
    EXPECT_EQ(controls.transition("a"), h);
    controls.cancelTransition("a");
    controls.pauseTransition("a");
    EXPECT_EQ(calls.size(), 2u);
}

// Positions count from 1 and are returned as the id to use later. Single and collective calls mix:
// after pausing all, resuming position 1 moves only the rect.
TEST_F(TweenControlsTest, HandlesWithoutIdsTakeTheNextPositionsAndControlsReachThem) {
    auto a = ti::to(rect, moveX(100));
    auto other = nk::Rect::create(1, 1);
    EXPECT_EQ(controls.startTransition(a), nk::Value(1));
    EXPECT_EQ(controls.startTransition(ti::to(other, moveX(100))), nk::Value(2));
    controls.pauseTransition(1);
    frames(3);
    EXPECT_EQ(rect->x(), 0);
    EXPECT_DOUBLE_EQ(other->x(), 30);
    controls.pauseAllTransitions();
    controls.resumeTransition(1);
    frames(1);
    EXPECT_DOUBLE_EQ(rect->x(), 10);
    EXPECT_DOUBLE_EQ(other->x(), 30);
    controls.resumeAllTransitions();
    controls.cancelAllTransitions();
    EXPECT_TRUE(a->canceled());
    EXPECT_EQ(ti::liveCount(), 0u);
    // An id that holds nothing is ignored.
    controls.cancelTransition("nothing here");
}

// The controls refer to a handle without keeping it alive. No one else holds this one, so it is
// gone once the engine drops it after the first frame, and position 1 is free again.
TEST_F(TweenControlsTest, EntriesVanishOnceTheEngineLetsAnEndedHandleGo) {
    controls.startTransition(ti::to(rect, moveX(10, 0)));
    frames(1);
    EXPECT_EQ(controls.transition(1), nullptr);
    EXPECT_EQ(controls.startTransition(ti::to(rect, moveX(10))), nk::Value(1));
}

// Installing again empties the table but cancels nothing. cancelAllTransitions() then finds no
// entry, and the tween runs on to 100.
TEST_F(TweenControlsTest, InstallingTheControlsAgainDropsTheKeptHandlesWhichKeepRunning) {
    auto h = ti::to(rect, moveX(100));
    controls.startTransition("k", h);
    ti::addImprovedTransitionControlsToTable(controls);
    EXPECT_EQ(controls.transition("k"), nullptr);
    controls.cancelAllTransitions();
    frames(11);
    EXPECT_EQ(rect->x(), 100);
}

}  // namespace
