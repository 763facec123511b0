/*
 * Drives the transition service one simulated millisecond per frame and checks the values it
 * writes, the order of its listener calls and the number of transitions left active. The fixture's
 * tests mostly animate a table record through a property target, with listeners appending to a
 * shared event log, so value and call order can be compared together. Later tests animate display
 * objects and swap the service's operations for wrappers. The easing tests at the end need no
 * runtime and call the curves directly as f(t, duration, start, change).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/transitions/Easing.hpp"
#include "engine/transitions/Transitions.hpp"

namespace {

using nk::Table;
using nk::TransitionParams;
using nk::Value;

class TransitionsTest : public ::testing::Test {
protected:
    // Declared first because members are initialised in order and the transitions reference below
    // is fetched from it.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Transitions& transitions = runtime.service<nk::Transitions>();
    nk::TablePtr record = Table::record({{"x", 0}, {"alpha", 1}});
    // Wraps the same record that x() reads, so whatever a transition writes through the target
    // shows up there at once.
    std::shared_ptr<nk::TableProperties> target = std::make_shared<nk::TableProperties>(record);
    std::vector<std::string> events;

    double x() { return record->get("x").asNumber(); }
    void runMs(int ms) {
        // One frame per millisecond rather than one big step, so a listener fires in the exact
        // millisecond it is due and expected values can be worked out by hand.
        for (int i = 0; i < ms; ++i) runtime.frame(1);
    }
    // Takes the parameters by value and returns the copy, so the caller's p stays free of
    // listeners and can be changed and used again. Start and complete also record x, cut to a
    // whole number, which shows where the target stood at that moment.
    TransitionParams logged(TransitionParams p) {
        p.onStart = [this] { events.push_back("start " + std::to_string(int(x()))); };
        p.onComplete = [this] { events.push_back("complete " + std::to_string(int(x()))); };
        p.onCancel = [this] { events.push_back("cancel"); };
        p.onRepeat = [this] { events.push_back("repeat"); };
        return p;
    }
};

TEST_F(TransitionsTest, DefaultsAre500MsLinearOnce) {
    transitions.to(target, logged(TransitionParams{}.set("x", 100)));
    // Neither a time nor a curve is set, so half of the default 500 ms must give exactly half the
    // distance.
    runMs(250);
    EXPECT_DOUBLE_EQ(x(), 50);
    runMs(250);
    EXPECT_DOUBLE_EQ(x(), 100);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "complete 100"}));
    EXPECT_EQ(transitions.activeCount(), 0u);
}

TEST_F(TransitionsTest, DelayDeltaAndEasingShapeTheCourse) {
    TransitionParams p;
    p.set("x", 10);
    // With delta the 10 is added to the starting 5, so the course ends at 15 instead of 10.
    p.delta = true;
    p.delay = 100;
    p.time = 200;
    p.transition = nk::easing::inQuad;
    record->set("x", 5);
    transitions.to(target, logged(p));
    // Runs out the delay exactly: the start listener has fired, but x is still 5.
    runMs(100);
    EXPECT_EQ(events, (std::vector<std::string>{"start 5"}));
    runMs(100);
    // 100 of 200 ms is t = 0.5, which inQuad squares to 0.25, giving 5 + 2.5 = 7.5.
    EXPECT_DOUBLE_EQ(x(), 5 + 10 * 0.25);
    runMs(100);
    EXPECT_DOUBLE_EQ(x(), 15);
}

TEST_F(TransitionsTest, IterationsRepeatFromTheStartAndMinusOneRepeatsWithoutEnd) {
    TransitionParams p;
    p.set("x", 100).time = 100;
    p.iterations = 3;
    transitions.to(target, logged(p));
    // Three rounds need 300 ms; the extra 100 ms would expose a fourth. Three rounds give only two
    // repeat events, because the last one ends in complete.
    runMs(400);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "repeat", "repeat", "complete 100"}));

    events.clear();
    // The finished run left x at 100, so without this reset the next one would have no distance to
    // cover.
    record->set("x", 0);
    p.iterations = -1;
    auto endless = transitions.to(target, logged(p));
    runMs(1050);
    // 1050 ms holds ten full rounds of 100 ms, hence ten repeats, and leaves 50 ms of the
    // eleventh, hence x = 50.
    EXPECT_EQ(std::count(events.begin(), events.end(), "repeat"), 10);
    EXPECT_DOUBLE_EQ(x(), 50);
    transitions.cancel(*endless);
    EXPECT_EQ(events.back(), "cancel");
}

TEST_F(TransitionsTest, PauseHoldsTheTransitionWhereItStands) {
    TransitionParams p;
    p.set("x", 100).time = 1000;
    auto h = transitions.to(target, p);
    runMs(300);
    transitions.pause(*h);
    // Five times the whole duration passes while paused and must not count: 300 ms before and 700
    // ms after add up to the full 1000.
    runMs(5000);
    EXPECT_DOUBLE_EQ(x(), 30);
    transitions.resume(*h);
    runMs(700);
    EXPECT_DOUBLE_EQ(x(), 100);
    EXPECT_TRUE(h->completed());
}

TEST_F(TransitionsTest, EndedOrCancelledTransitionsIgnoreFurtherControls) {
    auto h = transitions.to(target, logged(TransitionParams{}.set("x", 100)));
    runMs(100);
    transitions.cancel(*h);
    // The second cancel must not log another event, and the resume after it must not set the
    // transition going again.
    transitions.cancel(*h);
    transitions.resume(*h);
    runMs(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0", "cancel"}));
    // 100 ms of the default 500 moved x to 20; cancelling leaves it there, neither rewound nor
    // finished.
    EXPECT_DOUBLE_EQ(x(), 20);
}

TEST_F(TransitionsTest, FromStartsAtTheGivenValuesAndEndsWhereTheTargetStood) {
    record->set("x", 40);
    TransitionParams p;
    p.set("x", 0).time = 100;
    transitions.from(target, p);
    // The given value is written during the call itself, before any frame runs; the 40 that stood
    // there becomes the end value.
    EXPECT_DOUBLE_EQ(x(), 0);
    runMs(50);
    EXPECT_DOUBLE_EQ(x(), 20);
    runMs(50);
    EXPECT_DOUBLE_EQ(x(), 40);
}

TEST_F(TransitionsTest, ParameterRecordsNameEasingsAndListeners) {
    // Receives the listener's first argument, which must turn out to be the record handed to
    // fromTable as its second parameter.
    Value seen;
    auto params = Table::record({{"x", 10},
                                 {"time", 100},
                                 {"transition", "outQuad"},
                                 {"onComplete", nk::makeFunction([&](const nk::Values& a) {
                                      seen = nk::arg(a, 0);
                                      return nk::Values{};
                                  })}});
    transitions.to(target, TransitionParams::fromTable(params, record));
    runMs(50);
    EXPECT_DOUBLE_EQ(x(), nk::easing::outQuad(50, 100, 0, 10));
    runMs(50);
    EXPECT_EQ(seen, Value(record));
}

// A listener may cancel transitions later in the frame's list and start new
// ones: the cancelled are not moved again, the new ones move from the next frame.
TEST_F(TransitionsTest, ListenersThatCancelAndStartTransitionsMidFrame) {
    auto later = Table::record({{"x", 0}});
    auto started = Table::record({{"x", 0}});
    TransitionParams slow;
    slow.set("x", 1000).time = 1000;
    TransitionParams first;
    first.set("x", 100).time = 100;
    // Captured by reference because the listener is written before either handle exists; cancelled
    // is filled in below, well before first completes at 100 ms.
    nk::TransitionHandlePtr cancelled, made;
    first.onComplete = [&] {
        transitions.cancel(*cancelled);
        TransitionParams next;
        next.set("x", 100).time = 100;
        made = transitions.to(std::make_shared<nk::TableProperties>(started), next);
    };
    transitions.to(target, first);
    // Must be added after first, so that in the frame where first completes this one has not been
    // moved yet. It stands at 99 from the frame before.
    cancelled = transitions.to(std::make_shared<nk::TableProperties>(later), logged(slow));
    runMs(100);
    EXPECT_DOUBLE_EQ(x(), 100);
    EXPECT_DOUBLE_EQ(later->get("x").asNumber(), 99);  // not moved in the frame that cancelled it
    EXPECT_EQ(events.back(), "cancel");
    EXPECT_DOUBLE_EQ(started->get("x").asNumber(), 0);
    // Only the transition started by the listener counts; first has completed and slow is
    // cancelled.
    EXPECT_EQ(transitions.activeCount(), 1u);
    runMs(1);
    EXPECT_DOUBLE_EQ(started->get("x").asNumber(), 1);
    runMs(1000);
    EXPECT_TRUE(made->completed());
    EXPECT_DOUBLE_EQ(later->get("x").asNumber(), 99);
    EXPECT_EQ(transitions.activeCount(), 0u);
}

// A target that is an object is not kept alive by its transitions.
class Box : public nk::Object, public nk::PropertyTarget {
public:
    // The single number behind every property name: both accessors ignore the name they are given.
    double x = 0;
    bool getNumber(std::string_view, double& out) const override {
        out = x;
        return true;
    }
    bool setNumber(std::string_view, double v) override {
        x = v;
        return true;
    }
};

TEST_F(TransitionsTest, AnObjectTargetThatHasGoneEndsItsTransitionSilently) {
    auto box = std::make_shared<Box>();
    std::weak_ptr<Box> weak = box;
    transitions.to(box, logged(TransitionParams{}.set("x", 100)));
    runMs(10);
    // Drops the only strong reference the test holds, so the expired weak pointer proves that the
    // transition holds none either. Afterwards neither complete nor cancel is logged.
    box.reset();
    EXPECT_TRUE(weak.expired());
    runMs(1000);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(transitions.activeCount(), 0u);
}

TEST_F(TransitionsTest, DissolveFadesOneObjectOutAndTheOtherInAfterItsDelay) {
    auto src = nk::Rect::create(10, 10), dst = nk::Rect::create(10, 10);
    // Set by hand so that the fade in has somewhere to start from.
    dst->setAlpha(0);
    auto h = transitions.dissolve(src, dst, 1000, 200);
    struct Moment {
        int ms;
        double src, dst;
    };
    int at = 0;
    // Times count from the start and include the 200 ms delay: at 700 ms, 500 of the 1000 ms have
    // passed, so both alphas are 0.5. Each pass runs only the difference from the previous moment.
    for (const Moment& m : {Moment{200, 1, 0}, Moment{700, 0.5, 0.5}, Moment{1200, 0, 1}}) {
        runMs(m.ms - at);
        at = m.ms;
        EXPECT_NEAR(src->alpha(), m.src, 1e-3) << "at " << m.ms << " ms";
        EXPECT_NEAR(dst->alpha(), m.dst, 1e-3) << "at " << m.ms << " ms";
    }
    runMs(1);
    EXPECT_TRUE(h->completed());
}

TEST_F(TransitionsTest, DissolveOfAMissingOrVanishedObjectMovesTheOther) {
    auto dst = nk::Rect::create(10, 10);
    dst->setAlpha(0);
    auto src = nk::Rect::create(10, 10);
    transitions.dissolve(src, dst, 100);
    // The source goes after the dissolve was asked for, the two nulls below are missing from the
    // outset; neither may stop dst from reaching full alpha.
    src.reset();
    transitions.dissolve(nullptr, nullptr, 100);
    runMs(101);
    EXPECT_EQ(dst->alpha(), 1);
}

// Replaced operations are what every caller of to, from, dissolve and cancel reaches.
TEST_F(TransitionsTest, ReplacedOperationsSeeEveryCall) {
    // Fetched before replace() so that the wrappers have the platform's own operations to forward
    // to.
    auto platformTo = transitions.toOperation();
    auto platformFrom = transitions.fromOperation();
    auto platformDissolve = transitions.dissolveOperation();
    auto platformCancel = transitions.cancelOperation();
    transitions.replace(
        [&](const auto& t, TransitionParams p) {
            events.push_back("to");
            return platformTo(t, std::move(p));
        },
        [&](const auto& t, TransitionParams p) {
            events.push_back("from");
            return platformFrom(t, std::move(p));
        },
        [&](const auto& a, const auto& b, double duration, double delay) {
            events.push_back("dissolve");
            return platformDissolve(a, b, duration, delay);
        },
        [&](nk::TransitionHandle& h) {
            events.push_back("cancel");
            platformCancel(h);
        });
    auto h = transitions.to(target, TransitionParams{}.set("x", 100));
    transitions.from(target, TransitionParams{}.set("alpha", 0));
    transitions.dissolve(nk::Rect::create(1, 1), nk::Rect::create(1, 1), 10);
    transitions.cancel(*h);
    // Exactly one entry per call also shows that the platform's from and dissolve do not pass
    // through the replaced to.
    EXPECT_EQ(events, (std::vector<std::string>{"to", "from", "dissolve", "cancel"}));
    EXPECT_TRUE(h->cancelled());
}

TEST(Easing, EveryCurveStartsAtBAndEndsAtBPlusC) {
    const char* names[] = {"linear",    "inQuad",     "outQuad",      "inOutQuad",  "inCubic",   "outCubic",
                           "inOutCubic", "inQuart",   "outQuart",     "inOutQuart", "inQuint",   "outQuint",
                           "inOutQuint", "inSine",    "outSine",      "inOutSine",  "inExpo",    "outExpo",
                           "inOutExpo", "inCirc",     "outCirc",      "inOutCirc",  "inBack",    "outBack",
                           "inOutBack", "inElastic",  "outElastic",   "inOutElastic", "inBounce", "outBounce",
                           "inOutBounce"};
    for (const char* name : names) {
        auto f = nk::easing::byName(name);
        // Asserted, not expected, since the next lines call through the pointer.
        ASSERT_NE(f, nullptr) << name;
        EXPECT_NEAR(f(0, 400, 3, 10), 3, 1e-9) << name;
        // The last argument is the change, not the end value: 3 + 10 = 13.
        EXPECT_NEAR(f(400, 400, 3, 10), 13, 1e-9) << name;
    }
    EXPECT_EQ(nk::easing::byName("wobble"), nullptr);
}

TEST(Easing, CurvesHaveTheirKnownMidpointsAndShapes) {
    using namespace nk::easing;
    struct Case {
        Function f;
        double t, expected;
    };
    const Case cases[] = {
        {linear, 0.25, 0.25},      {inQuad, 0.5, 0.25},      {outQuad, 0.5, 0.75},  {inOutQuad, 0.25, 0.125},
        {inCubic, 0.5, 0.125},     {outCubic, 0.5, 0.875},   {inQuart, 0.5, 0.0625}, {inQuint, 0.5, 0.03125},
        {inOutSine, 0.5, 0.5},     {inOutExpo, 0.5, 0.5},    {inOutCirc, 0.5, 0.5}, {outBounce, 1 / 2.75, 1},
        {inOutBounce, 0.5, 0.5},
    };
    // Duration 1, start 0 and change 1 make the result the bare curve; inOutQuad at 0.25, for
    // example, is 2 * 0.25 * 0.25 = 0.125.
    for (const auto& c : cases) EXPECT_NEAR(c.f(c.t, 1, 0, 1), c.expected, 1e-9) << c.t;
    EXPECT_LT(inBack(0.2, 1, 0, 1), 0);       // backs up first
    EXPECT_GT(outBack(0.8, 1, 0, 1), 1);      // overshoots
    EXPECT_GT(outElastic(0.1, 1, 0, 1), 1);   // springs past the end
    // The result is start plus change, 2 + 3; dividing the time by the duration would be a
    // division by zero here.
    EXPECT_DOUBLE_EQ(linear(5, 0, 2, 3), 5);  // a zero duration is already done
}

}  // namespace
