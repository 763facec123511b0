// Touch control: one pointer stream from several fingers, deactivation, focus.
#include <gtest/gtest.h>

#include "engine/core/ModuleLoader.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKTouchControl.hpp"
#include "support/ControlsHarness.hpp"

namespace {

using NKTouchControl::TouchControl;
using nk::Table;
using nk::TouchPhase;
using nk::Value;
using Entries = std::vector<std::string>;

// Puts a control on a group and records each event it sends as phase and position, such as "moved
// 120,110". Finger ids are given by hand, so tests can interleave several fingers and compare the
// one stream that comes out.
class TouchControlTest : public testsupport::ControlsHarness {
protected:
    nk::GroupPtr group;
    std::shared_ptr<TouchControl> control;
    nk::RuntimeEvents::Id listening = 0;

    void SetUp() override {
        ControlsHarness::SetUp();
        group = onStage(std::make_shared<nk::Group>());
        // A rectangle is placed by its centre, so this one covers 50 to 250 on both axes. It gives
        // the group something to hit, and touches at (400, 300) miss it.
        auto area = nk::Rect::create(200, 200);
        area->setPosition(150, 150);
        group->insert(area);
        // The control is made through the loaded module's "new" function, so the registration and
        // the record form of the arguments are tested as well.
        auto loaded = runtime.service<nk::ModuleLoader>().load(NKTouchControl::kModulePath);
        ASSERT_TRUE(loaded.found) << loaded.message;
        control = nk::get(loaded.value, "new").call1({Value(Table::record({{"group", Value(group)}}))}).as<TouchControl>();
        ASSERT_TRUE(control);
        listening = runtime.service<nk::RuntimeEvents>().addEventListener(
            NKTouchControl::kTouchControlEvent, [this](const nk::TablePtr& e) {
                // An event without a position is written as "-", which keeps it apart from one at
                // 0,0.
                std::string where = e->get("x").isNil() ? "-" : std::to_string(e->get("x").asInt()) + "," +
                                                                  std::to_string(e->get("y").asInt());
                recorder.add(e->get("phase").asString("?") + " " + where);
            });
    }
    // The listener captures the fixture, so it has to be removed before the fixture goes away.
    void TearDown() override { runtime.service<nk::RuntimeEvents>().removeEventListener(listening); }
    void touch(TouchPhase phase, double x, double y, nk::TouchId id) { touches().touch(phase, x, y, id); }
    std::string position() const {
        // The control's x decides for both: y is read without a check of its own, which relies on
        // the two being set together.
        return control->x ? std::to_string(static_cast<int>(*control->x)) + "," + std::to_string(static_cast<int>(*control->y))
                          : "-";
    }
};

TEST_F(TouchControlTest, OneFingerIsFollowed) {
    control->activate();
    touchPath({{100, 100}, {120, 110}, {130, 130}});
    EXPECT_EQ(recorder.take(), (Entries{"began 100,100", "moved 120,110", "moved 130,130", "ended 130,130"}));
    // The last position outlives the touch, while the focus does not.
    EXPECT_EQ(position(), "130,130");
    EXPECT_EQ(stage().focus(0), nullptr);
}

TEST_F(TouchControlTest, TheLatestFingerLeadsAndTheEarlierTakesOverWhereItBegan) {
    control->activate();
    touch(TouchPhase::Began, 100, 100, 1);  // A
    touch(TouchPhase::Began, 200, 200, 2);  // B
    // The second finger takes the lead without a second "began", so listeners still see a single
    // stroke. Focus is held for all touches, which is why an id never used, 7, reports the group.
    EXPECT_EQ(position(), "200,200");
    EXPECT_EQ(stage().focus(7), group);  // the focus of all touches
    touch(TouchPhase::Moved, 110, 100, 1);
    touch(TouchPhase::Moved, 210, 200, 2);
    touch(TouchPhase::Ended, 210, 200, 2);
    // While the second finger led, the first one's move to 110 was neither sent nor remembered, so
    // the position falls back to its starting point. The leader's end sends nothing, as another
    // finger is still down.
    EXPECT_EQ(position(), "100,100");
    touch(TouchPhase::Moved, 120, 100, 1);
    touch(TouchPhase::Ended, 120, 100, 1);
    EXPECT_EQ(recorder.take(), (Entries{"began 100,100", "moved 210,200", "moved 120,100", "ended 120,100"}));
    EXPECT_TRUE(control->touchIds().empty());
    EXPECT_EQ(stage().focus(7), nullptr);
}

TEST_F(TouchControlTest, AnEarlierFingerEndingChangesNothing) {
    control->activate();
    touch(TouchPhase::Began, 100, 100, 1);
    touch(TouchPhase::Began, 200, 200, 2);
    // This finger no longer leads, so its cancel is dropped. The leader's cancel is then the last
    // one and goes out with its own phase, not turned into "ended".
    touch(TouchPhase::Cancelled, 100, 100, 1);
    EXPECT_EQ(position(), "200,200");
    touch(TouchPhase::Cancelled, 205, 200, 2);
    EXPECT_EQ(recorder.take(), (Entries{"began 100,100", "cancelled 205,200"}));
}

TEST_F(TouchControlTest, DeactivateSendsAnEndWithTheLastPositionOrWithout) {
    control->deactivate();
    // Deactivating sends an end even when no touch ever began, so a listener has to cope with an
    // end that has no position.
    EXPECT_EQ(recorder.take(), Entries{"ended -"});

    control->activate();
    touch(TouchPhase::Began, 100, 100, 1);
    touch(TouchPhase::Moved, 140, 120, 1);
    control->deactivate();
    EXPECT_EQ(recorder.take(), (Entries{"began 100,100", "moved 140,120", "ended 140,120"}));
    EXPECT_EQ(stage().focus(1), nullptr);
    EXPECT_TRUE(control->touchIds().empty());
    // The finger is still down, but the control has let go of its listener and forgotten the id,
    // so the rest of the stroke goes unreported.
    touch(TouchPhase::Moved, 150, 120, 1);
    touch(TouchPhase::Ended, 150, 120, 1);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(group->hasEventListener("touch"));
}

TEST_F(TouchControlTest, AnEndFromElsewhereIsPassedOnAndClearsTheFocus) {
    control->activate();
    auto outside = onStage(nk::Rect::create(40, 40));
    outside->setPosition(400, 300);
    touch(TouchPhase::Began, 400, 300, 3);
    // The touch began on another object, so the control never saw it. Moving the focus by hand
    // sends its end to the group, and that end is passed on without a "began" before it.
    stage().setFocus(group, 3);
    touch(TouchPhase::Ended, 140, 140, 3);
    EXPECT_EQ(recorder.take(), Entries{"ended 140,140"});
}

TEST_F(TouchControlTest, ActivateNeedsAGroupAndADroppedControlLetsGo) {
    auto lone = NKTouchControl::newTouchControl(nullptr);
    EXPECT_EQ(failure([&] { lone->activate(); }), "ERROR : NKTouchControl : activate - group is missing");

    control->activate();
    touch(TouchPhase::Began, 100, 100, 1);
    // This drops the fixture's pointer while a finger is down. Destroying the control must take
    // its listener off the group, which lives on, and release the focus.
    control.reset();
    EXPECT_FALSE(group->hasEventListener("touch"));
    EXPECT_EQ(stage().focus(1), nullptr);
    recorder.take();
}

}  // namespace
