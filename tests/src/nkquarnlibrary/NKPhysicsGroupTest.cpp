/*
 * These tests cover a display group that stays at 0,0 itself and passes each change of its x or y
 * on to its children. The group remembers the last value set, and the difference from it is what
 * the children move by. Values arrive through the numeric properties, whether set directly, by a
 * transition or by a tween, so one path serves all three. Children with physics bodies must take
 * their bodies along.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StyleFixture.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "engine/transitions/Transitions.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"
#include "nkquarnlibrary/NKPhysicsGroup.hpp"

namespace {

class PhysicsGroupTest : public StyleFixture {};

nk::Transitions& transitions() { return nk::rt().service<nk::Transitions>(); }

TEST_F(PhysicsGroupTest, SettingXOrYMovesTheChildrenByTheChange) {
    auto g = NKPhysicsGroup::newGroup();
    // Starts at -1 so that the 0 below proves the call wrote a value.
    double v = -1;
    ASSERT_TRUE(g->getNumber("x", v));
    EXPECT_EQ(v, 0);
    auto a = nk::Rect::create(10, 10);
    a->setPosition(3, 4);
    g->insert(a);
    struct Step {
        const char* property;
        double value, childX, childY;
    };
    // Just the change moves the child: x to 10 adds 10 (3 to 13), x to 4 then adds -6 (13 to 7).
    // Setting y to 0 changes nothing, and -2 takes it from 4 to 2.
    for (Step s : {Step{"x", 10, 13, 4}, Step{"x", 4, 7, 4}, Step{"y", 0, 7, 4}, Step{"y", -2, 7, 2}}) {
        SCOPED_TRACE(testing::Message() << s.property << "=" << s.value);
        g->setNumber(s.property, s.value);
        EXPECT_EQ(a->x(), s.childX);
        EXPECT_EQ(a->y(), s.childY);
        EXPECT_EQ(g->x(), 0);  // the group itself stays
        EXPECT_EQ(g->y(), 0);
    }
    EXPECT_EQ(g->record().get("__nkphysicsgroup_x").asNumber(), 4);

    // A child inserted later keeps its place and then moves by the difference alone.
    auto b = nk::Rect::create(10, 10);
    g->insert(b);
    // From the remembered 4 to 6 is a change of 2, so the new child goes from 0 to 2 and the first
    // from 7 to 9.
    g->setNumber("x", 6);
    EXPECT_EQ(b->x(), 2);
    EXPECT_EQ(a->x(), 9);

    // Other properties act on the group itself.
    g->setNumber("alpha", 0.5);
    EXPECT_EQ(g->alpha(), 0.5);
}

TEST_F(PhysicsGroupTest, ChildrenWithBodiesTeleportWhenXIsSet) {
    auto& world = runtime.service<nk::physics::World>();
    world.start();
    // Without gravity, the set x is what moves the box, and the numbers below stay exact.
    world.setGravity(0, 0);
    auto g = NKPhysicsGroup::newGroup();
    runtime.service<nk::Stage>().root().insert(g);
    auto box = nk::Rect::create(20, 20);
    box->setPosition(100, 100);
    g->insert(box);
    world.addBody(box, nk::physics::BodyType::Dynamic, nk::Values{nk::Value(nk::Table::record({{"radius", 10}}))});
    runtime.frame(16);
    g->setNumber("x", 50);
    // The frames let the physics step run after the move. Had the body stayed at 100, the object
    // and its body could not both be at 150.
    runtime.frame(16);
    runtime.frame(16);
    EXPECT_NEAR(box->x(), 150, 0.01);
    EXPECT_NEAR(world.bodyOf(*box)->object()->x(), 150, 0.01);
    world.stop();
}

// What moves a display object through its numeric properties moves the
// children of a physics group: a transition given a record, the tween engine.
TEST_F(PhysicsGroupTest, TransitionsAndTweensOfXAndYMoveTheChildren) {
    struct Mover {
        const char* name;
        std::function<void(const NKPhysicsGroup::PhysicsGroupPtr&)> start;
    };
    const Mover movers[] = {
        {"transition of a record",
         [](const NKPhysicsGroup::PhysicsGroupPtr& g) {
             transitions().to(g, nk::TransitionParams::fromTable(
                                             nk::Table::record({{"x", 40}, {"y", -10}, {"time", 100}})));
         }},
        {"tween",
         [](const NKPhysicsGroup::PhysicsGroupPtr& g) {
             NKTransitionImproved::TweenParams p;
             p.set("x", 40).set("y", -10);
             p.time = 100;
             NKTransitionImproved::to(g, p);
         }},
    };
    for (const Mover& m : movers) {
        SCOPED_TRACE(m.name);
        auto g = NKPhysicsGroup::newGroup();
        runtime.service<nk::Stage>().root().insert(g);
        auto child = nk::Rect::create(10, 10);
        child->setPosition(5, 5);
        g->insert(child);
        m.start(g);
        // 12 frames of 16 ms make 192 ms, well past the 100 ms of either mover, so the end values
        // are reached.
        for (int i = 0; i < 12; ++i) runtime.frame(16);
        // The child starts at 5,5 and takes the whole change: 5 + 40 = 45 and 5 - 10 = -5. The 40
        // itself is kept as the virtual x.
        EXPECT_EQ(child->x(), 45);
        EXPECT_EQ(child->y(), -5);
        EXPECT_EQ(g->virtualX(), 40);
        EXPECT_EQ(g->x(), 0);
        EXPECT_EQ(g->y(), 0);
        g->removeSelf();
    }
}

TEST_F(PhysicsGroupTest, TheModuleRecordMakesGroups) {
    nk::Value made = NKRequire::require(NKPhysicsGroup::kModulePath)["newGroup"].call1({});
    EXPECT_TRUE(made.as<NKPhysicsGroup::PhysicsGroup>());
}

}  // namespace
