// Latchable object in a stepped physics world: choosing the latch, the travel
// and its callbacks, contact counts, the arrival estimate, the lifecycle and
// refused configurations.
#include <gtest/gtest.h>

#include "engine/core/ModuleLoader.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKLatchable.hpp"
#include "support/CaseNames.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKLatchable::Latchable;
using nk::Table;
using nk::TablePtr;
using nk::TouchPhase;
using nk::Value;
using Entries = std::vector<std::string>;

constexpr double kX = 200, kY = 160;  // where the latchable starts

// Runs the latchable against a live physics world; `recorder` collects callbacks in order, and
// each take() returns those since the last one.
class LatchableTest : public testsupport::ControlsHarness {
protected:
    nk::physics::World& world() { return runtime.service<nk::physics::World>(); }

    void SetUp() override {
        ControlsHarness::SetUp();
        world().start();
        // Without gravity a latchable that is not held stays where it is, so a change of position
        // comes from a drag or a travel.
        world().setGravity(0, 0);
    }

    // Tells a callback that got no object ("nil") from one whose object has no name ("?").
    static std::string nameOf(const Value& v) {
        auto o = v.as<nk::DisplayObject>();
        return o ? o->record().get("name").asString("?") : "nil";
    }
    // Builds a callback that records its own name followed by the latch's, such as "onLatch B".
    Value named(const std::string& callback) {
        return recorder.call(callback, [](const nk::Values& a) { return " " + nameOf(nk::arg(a, 1)); });
    }
    // A 60 x 60 latchable at (kX, kY) that accepts "slot" latches, made through the module record.
    std::shared_ptr<Latchable> latchable(TablePtr config = nullptr) {
        // Defaults fill only keys that are nil. A test can therefore pass false to keep a callback
        // silent, and the default will not overwrite it.
        if (!config) config = Table::make();
        auto defaults = {std::pair<const char*, Value>{"width", 60}, {"height", 60},
                         {"latchesTo", Value(Table::record({{"slot", true}}))},
                         {"onLatch", named("onLatch")}, {"onDidLatch", named("onDidLatch")},
                         {"onHoverLatch", named("hover")}};
        for (const auto& [k, v] : defaults) {
            if (config->get(k).isNil()) config->set(k, v);
        }
        // Created through the loaded module's "new", the way a script would do it. The position is
        // set before the object is started and activated, so contacts and travel begin from (kX,
        // kY).
        auto loaded = runtime.service<nk::ModuleLoader>().load(NKLatchable::kModulePath);
        EXPECT_TRUE(loaded.found) << loaded.message;
        auto l = nk::get(loaded.value, "new").call1({Value(config)}).as<Latchable>();
        l->setPosition(kX, kY);
        onStage(l);
        l->gameObject()->gameObject_start();
        l->setLatchControlsActive(Value(true));
        return l;
    }
    // A latch of that kind: a static sensor square with its name in its record.
    nk::DisplayObjectPtr latch(const std::string& name, double x, double y, Value kind = Value("slot"),
                               double size = 40) {
        // The default square reaches 20 from its centre and the latchable 30, so they touch when
        // their centres are less than 50 apart on both axes. Latches placed 150 away start without
        // contact. Being a sensor, a latch reports contact without pushing the latchable aside.
        auto r = onStage(nk::Rect::create(size, size));
        r->setPosition(x, y);
        r->record().set("name", name);
        r->record().set("latchType", kind);
        double h = size / 2;
        world().addBody(r, nk::physics::BodyType::Static,
                        nk::Values{Value(Table::record({{"shape", Value(Table::list({-h, -h, h, -h, h, h, -h, h}))},
                                                        {"isSensor", true}}))});
        return r;
    }
    // Touches the latchable's centre and lets go, a frame later.
    void pickUpAndLetGo(const Latchable& l) { touchPath({{l.x(), l.y()}}); }
};

// Both latches are in contact, A at a distance of 40 and B at 30, so B is chosen although A was
// hovered first. onLatch comes at the release and onDidLatch at the arrival; between them the
// touch listener is off, and it returns once the joint holds the object.
TEST_F(LatchableTest, LetGoOverTwoLatchesItTravelsToTheNearer) {
    auto a = latch("A", kX + 40, kY);
    auto b = latch("B", kX, kY + 30);
    auto l = latchable();
    frames(2);
    EXPECT_EQ(recorder.take(), (Entries{"hover A", "hover B"}));
    EXPECT_EQ(l->latchReferenceCount(a), 1);
    pickUpAndLetGo(*l);
    EXPECT_EQ(recorder.take(), Entries{"onLatch B"});
    EXPECT_EQ(l->current(), b);
    EXPECT_FALSE(l->hasEventListener("touch")) << "no touches while travelling";
    runFor(1000);
    EXPECT_EQ(recorder.take(), Entries{"onDidLatch B"});
    EXPECT_NEAR(l->x(), kX, 1);
    EXPECT_NEAR(l->y(), kY + 30, 1);
    EXPECT_TRUE(l->latchJoint) << "held at its latch";
    EXPECT_TRUE(l->hasEventListener("touch"));
}

TEST_F(LatchableTest, OverItsCurrentLatchOnlyItGoesBack) {
    auto c = latch("C", kX, kY);
    auto l = latchable();
    frames(2);
    l->latchTo(c);
    runFor(200);
    EXPECT_EQ(recorder.take(), (Entries{"hover C", "onLatch C", "onDidLatch C"}));
    touches().touch(TouchPhase::Began, kX, kY, 0);
    // Four moves of (5, 2) end at (20, 8) from the latch, still within contact of C. The time run
    // between them lets the physics body follow the finger.
    for (int i = 1; i <= 4; ++i) {
        touches().touch(TouchPhase::Moved, kX + 5 * i, kY + 2 * i, 0);
        runFor(50);
    }
    EXPECT_GT(l->x(), kX + 10) << "dragged";
    touches().touch(TouchPhase::Ended, kX + 20, kY + 8, 0);
    // Going back to the latch it already had counts as a full travel, so both callbacks are sent
    // again.
    EXPECT_EQ(recorder.take(), Entries{"onLatch C"});
    runFor(1000);
    EXPECT_EQ(recorder.take(), Entries{"onDidLatch C"});
    EXPECT_NEAR(l->x(), kX, 1);
}

// Both latches are equally near, 10 to each side, so distance cannot explain the refusal. A full
// latch is still counted, since its state may change while they touch, but is passed over at the
// release; a latch of an unaccepted kind is not even counted.
TEST_F(LatchableTest, FullAndUnacceptedLatchesAreNeverChosen) {
    auto full = latch("F", kX + 10, kY);
    full->record().set("latchFull", true);
    auto other = latch("U", kX - 10, kY, Value("tray"));
    auto l = latchable();
    frames(2);
    EXPECT_EQ(recorder.take(), (Entries{"hover F", "hover U"})) << "every kind is hovered";
    EXPECT_EQ(l->latchReferenceCount(full), 1);
    EXPECT_EQ(l->latchReferenceCount(other), 0) << "an unaccepted kind is not counted";
    pickUpAndLetGo(*l);
    runFor(500);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_EQ(l->current(), nullptr);
    EXPECT_NEAR(l->x(), kX, 1) << "it stays where it was let go";
    // Forgets the counts although the bodies still overlap.
    l->cleanLatches();
    EXPECT_EQ(l->latchReferenceCount(full), 0);
}

TEST_F(LatchableTest, TwoContactsWithOneLatchCountTwoUntilBothEnd) {
    // One display object with two sensor shapes side by side, covering x from -20 to 0 and from 0
    // to 20. Each makes its own contact, so the latch must stay a candidate until the second one
    // ends.
    auto twin = onStage(nk::Rect::create(40, 20));
    twin->setPosition(kX, kY);
    twin->record().set("latchType", "slot");
    auto part = [](double x) {
        return Value(Table::record(
            {{"shape", Value(Table::list({x - 10, -10, x + 10, -10, x + 10, 10, x - 10, 10}))}, {"isSensor", true}}));
    };
    world().addBody(twin, nk::physics::BodyType::Static, nk::Values{part(-10), part(10)});
    auto l = latchable(Table::record({{"onHoverLatch", false}, {"onUnhoverLatch", named("unhover")}}));
    frames(2);
    EXPECT_EQ(l->latchReferenceCount(twin), 2);
    // Moving the display object carries its body along, which ends both contacts and gives two
    // unhover calls. The object has no name, hence the "?".
    twin->setPosition(kX + 400, kY);
    frames(2);
    EXPECT_EQ(l->latchReferenceCount(twin), 0);
    EXPECT_EQ(recorder.take(), (Entries{"unhover ?", "unhover ?"}));
}

TEST_F(LatchableTest, ContactsCountOnlyWhileActive) {
    auto l = latchable();
    // Has to come before the latch is made, because latchable() returns an active object. The
    // contact then begins while inactive, and switching on later does not count it afterwards,
    // even though the two still overlap.
    l->setLatchControlsActive(Value(false));
    auto a = latch("A", kX + 10, kY);
    frames(2);
    l->setLatchControlsActive(Value(true));
    frames(2);
    EXPECT_EQ(l->latchReferenceCount(a), 0);
    pickUpAndLetGo(*l);
    runFor(300);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(LatchableTest, ALatchAtTheReferencePointIsReachedOnTheNextFrame) {
    auto p = latch("P", kX, kY);
    auto l = latchable(Table::record({{"onHoverLatch", false}}));
    // The distance is zero, yet the arrival is not reported inside latchTo: onLatch comes at once
    // and onDidLatch a frame later, so callers see the same order as for a long travel.
    l->latchTo(p);
    EXPECT_EQ(recorder.take(), Entries{"onLatch P"});
    frames();
    EXPECT_EQ(recorder.take(), Entries{"onDidLatch P"});

    // A null latch means letting go. The joint and the current latch are dropped immediately, and
    // both callbacks still come, with nil.
    l->latchTo(nullptr);
    EXPECT_EQ(recorder.take(), Entries{"onLatch nil"});
    EXPECT_FALSE(l->latchJoint);
    EXPECT_EQ(l->current(), nullptr);
    frames();
    EXPECT_EQ(recorder.take(), Entries{"onDidLatch nil"});
}

TEST_F(LatchableTest, StoppingDuringATravelEndsItWithoutArrival) {
    auto far = latch("Far", kX + 150, kY);
    auto l = latchable(Table::record({{"onHoverLatch", false}}));
    l->latchTo(far);
    frames();  // before the first check
    // Stopping cancels the pending check, so onDidLatch does not follow even after a full second.
    // It also takes away the touch listener and the active state; starting again with true
    // restores both.
    l->gameObject()->gameObject_stop();
    runFor(1000);
    EXPECT_EQ(recorder.take(), Entries{"onLatch Far"});
    EXPECT_FALSE(l->hasEventListener("touch"));
    EXPECT_FALSE(l->latchControlsActive);
    l->gameObject()->gameObject_start(nk::Values{Value(true)});
    EXPECT_TRUE(l->hasEventListener("touch"));
    EXPECT_TRUE(l->latchControlsActive);
}

TEST_F(LatchableTest, ALatchTakenOffTheDisplayEndsTheTravelAtTheNextCheck) {
    auto far = latch("Far", kX + 150, kY);
    auto l = latchable();
    l->latchTo(far);
    // Unlike a stop, losing the target still reports onDidLatch, so code waiting for the end of
    // the travel is not left hanging.
    far->removeSelf();
    runFor(100);
    EXPECT_EQ(recorder.take(), (Entries{"onLatch Far", "onDidLatch Far"}));
}

// Velocity and remaining distance on each axis, with the expected wait in milliseconds.
struct WaitCase {
    const char* name;
    double vx, vy, dX, dY, wait;
};

class LatchArrival : public ::testing::TestWithParam<WaitCase> {};

TEST_P(LatchArrival, TheNextCheckComesWhenTheLatchShouldBeReached) {
    const WaitCase& c = GetParam();
    EXPECT_DOUBLE_EQ(NKLatchable::arrivalWait({c.vx, c.vy}, c.dX, c.dY), c.wait);
}

// The waits are 45% of the time left on the axis with more to go: 60 at speed 300 takes 200 ms,
// which gives 90, and at speed 120 it takes 500 ms, which gives 225. Direction does not matter. At
// speed 100 the wait is 0, meaning the next frame. With 30 left on both axes x decides: 100 ms
// gives 45, where y would have given 15.
INSTANTIATE_TEST_SUITE_P(
    Table, LatchArrival,
    ::testing::Values(WaitCase{"At300With60ToGo", 300, 0, 60, 0, 90}, WaitCase{"Leftwards", -300, 0, 60, 0, 90},
                      WaitCase{"SlowIsTheNextFrame", 100, 0, 60, 0, 0},
                      WaitCase{"JustFastEnough", 120, 0, 60, 0, 225},
                      WaitCase{"MoreToGoDownwards", 500, 300, 10, 60, 90},
                      WaitCase{"EqualDistancesTakeX", 300, 900, 30, 30, 45}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return plumes::testing::caseName(info.param.name, info.index); });

TEST_F(LatchableTest, StartAndActivationArgumentsAreChecked) {
    auto l = latchable();
    l->gameObject()->gameObject_stop();
    // The optional argument may be nil or a boolean; anything else is refused with the value in
    // the message.
    EXPECT_EQ(failure([&] { l->gameObject()->gameObject_start(nk::Values{Value(5)}); }),
              "NKLatchable : ERROR - onStart received non-nil, non-boolean parameter '5' in its second parameter 'active'.");
    // Only a real boolean switches the controls on: neither a text nor the number 1 is taken as
    // true.
    l->setLatchControlsActive(Value("yes"));
    EXPECT_FALSE(l->latchControlsActive);
    l->setLatchControlsActive(Value(1));
    EXPECT_FALSE(l->latchControlsActive);

    // Set before the second latchable is made. Starting it with true still activates it, but
    // leaves a deprecation warning in the console.
    runtime.global("configNK").asTable()->set("debug", true);
    auto flagged = latchable();
    flagged->gameObject()->gameObject_stop();
    flagged->gameObject()->gameObject_start(nk::Values{Value(true)});
    EXPECT_TRUE(flagged->latchControlsActive);
    EXPECT_TRUE(runtime.console().contains("NKLatchable : WARNING : DEPRECATED - passing the 'active' flag"));
}

TEST_F(LatchableTest, AnInactiveLatchableLetsTouchesThrough) {
    auto l = latchable(Table::record({{"onTouch", recorder.call("touch")}}));
    l->setLatchControlsActive(Value(false));
    auto below = onStage(nk::Rect::create(20, 20));
    below->setPosition(kX, kY);
    // Sent behind the latchable at the same point, so the tap can only arrive here if the
    // latchable does not take it.
    below->toBack();
    below->setHitTestable(true);
    bool reached = false;
    // The assignment both notes the touch and returns true, which marks it as handled.
    below->addEventListener("touch", [&](nk::DisplayEvent&) { return reached = true; });
    tapAt(kX, kY);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(LatchableTest, ADefaultBodyWithoutAnAreaIsRefused) {
    EXPECT_EQ(failure([&] { NKLatchable::newLatchable(); }),
              "ERROR : NKLatchable : new - the default body needs a width and a height above 0, or a shape");
    // false as the builder means no body at all, so the size check does not apply and a record
    // without width and height is accepted.
    auto config = Table::record({{"customBuilder", false}});
    auto bodiless = NKLatchable::newLatchable(config);
    EXPECT_FALSE(bodiless->body());
    EXPECT_TRUE(config->get("jointConfigurer").isFunction()) << "written into the caller's record";
    auto removed = latchable();
    removed->latchTo(latch("Far", kX + 150, kY));
    removed->removeSelf();
    EXPECT_FALSE(removed->latchJoint) << "its joints go with it";
    // Runs past the time of the pending travel check; the test also requires that nothing fails
    // there after the object has been removed.
    runFor(500);
}

}  // namespace
