/*
 * Checks the three joints the world can make here: touch, which springs a body towards a target;
 * pivot, which holds two bodies at a shared point; and piston, which leaves one direction free.
 * Each test places bodies, joins them at points given in world coordinates, runs simulated time
 * and compares the objects' positions. The last tests cover lifetime: joints go with their bodies,
 * and unusable arguments throw.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/World.hpp"
#include "PhysicsFixtures.hpp"

namespace {

using namespace physics_test;
using nk::physics::BodyType;
using nk::physics::World;

class Joints : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    World& world = runtime.service<World>();
    void SetUp() override { world.start(); }
};

TEST_F(Joints, TouchJointSpringFollowsItsFrequencyAndDampingRatio) {
    world.setGravity(0, 0);
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(10)});
    auto joint = world.newTouchJoint(*ball.body, 0, 0);
    // High enough that the force limit doesn't weaken the spring, which would spoil the timing
    // checked below.
    joint->setMaxForce(1e6);
    joint->setFrequency(1);
    joint->setDampingRatio(0);
    joint->setTarget(60, 0);
    // An undamped 1 Hz spring: x(t) = 60 (1 - cos 2 pi t).
    runtime.runFor(250);
    // A quarter period: cos(pi / 2) = 0 gives 60. At half a period cos(pi) = -1 gives 120, twice
    // the target. The margins are wide because fixed steps only approximate the curve.
    EXPECT_NEAR(ball.object->x(), 60, 8);
    runtime.runFor(250);
    EXPECT_NEAR(ball.object->x(), 120, 12);

    joint->setDampingRatio(1);
    joint->setFrequency(5);
    runtime.runFor(2000);
    EXPECT_NEAR(ball.object->x(), 60, 0.5);  // critically damped: settled on the target
    EXPECT_EQ(joint->frequency(), 5);
    EXPECT_EQ(joint->dampingRatio(), 1);
}

TEST_F(Joints, TouchJointTargetMovesThroughItsProperties) {
    world.setGravity(0, 0);
    Thing ball = addThing(world, 10, 20, BodyType::Dynamic, {circle(10)});
    auto joint = world.newTouchJoint(*ball.body, 10, 20);
    EXPECT_NEAR(joint->target().x, 10, 1e-4);
    EXPECT_NEAR(joint->target().y, 20, 1e-4);
    EXPECT_GT(joint->maxForce(), 0);
    // Sets one coordinate by name; targetX must keep its 10.
    ASSERT_TRUE(joint->setNumber("targetY", 80));
    double x = 0;
    ASSERT_TRUE(joint->getNumber("targetX", x));
    EXPECT_NEAR(x, 10, 1e-4);
    runtime.runFor(3000);
    EXPECT_NEAR(ball.object->x(), 10, 0.5);
    EXPECT_NEAR(ball.object->y(), 80, 0.5);
    // An unknown property name is answered with false, not an exception.
    EXPECT_FALSE(joint->setNumber("alpha", 1));
}

TEST_F(Joints, PistonLetsABodySlideOnlyAlongItsAxis) {
    world.setGravity(0, 9.8);
    Thing rail = addThing(world, 0, 0, BodyType::Static, {box(5, 5)});
    // The empty mask keeps the carriage from colliding with the rail it starts inside.
    Thing carriage = addThing(world, 0, 0, BodyType::Dynamic, {circle(10, 1, 0)});
    // The axis (2, 0) isn't of unit length; only its direction matters for the slide along x.
    world.newPistonJoint(*rail.body, *carriage.body, 0, 0, 2, 0);
    carriage.body->setLinearVelocity(30, 0);
    runtime.runFor(1000);
    EXPECT_NEAR(carriage.object->y(), 0, 0.05);  // gravity pulls across the axis
    EXPECT_NEAR(carriage.object->x(), 30, 0.5);
}

TEST_F(Joints, PivotKeepsABodyAtItsDistanceFromTheAnchor) {
    world.setGravity(0, 9.8);
    Thing post = addThing(world, 0, 0, BodyType::Static, {box(2, 2)});
    Thing bob = addThing(world, 60, 0, BodyType::Dynamic, {circle(5, 1, 0)});
    // The rod spans x = 0 to 60, so its ends lie exactly on the post and the bob, where the two
    // pivots go.
    Thing rod = addThing(world, 30, 0, BodyType::Dynamic, {box(30, 1)});
    world.newPivotJoint(*post.body, *rod.body, 0, 0);
    world.newPivotJoint(*rod.body, *bob.body, 60, 0);
    runtime.runFor(500);
    EXPECT_GT(bob.object->y(), 10);  // it swings down...
    EXPECT_NEAR(std::hypot(bob.object->x(), bob.object->y()), 60, 1.0);  // ...on its circle
}

TEST_F(Joints, AJointMadeRightAfterAMoveHoldsTheBodiesWhereTheirObjectsStandNow) {
    world.setGravity(0, 0);
    Thing a = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    Thing b = addThing(world, 0, 0, BodyType::Dynamic, {circle(1, 1, 0)});
    Thing c = addThing(world, 0, 0, BodyType::Dynamic, {circle(1, 1, 0)});
    // No frame runs between these moves and the joints, so the bodies were last placed at the
    // origin. Making a joint has to bring them to their objects first, or the anchors would be
    // measured from the old places and pull the bodies away.
    a.object->setPosition(100, 160);
    b.object->setPosition(40, 160);
    c.object->setPosition(100, 100);
    world.newPivotJoint(*a.body, *b.body, b.object->x(), b.object->y());
    world.newPistonJoint(*a.body, *c.body, 100, 160, 0, 1);
    auto touch = world.newTouchJoint(*a.body, 100, 160);
    touch->setMaxForce(1e6);
    runtime.runFor(200);
    EXPECT_NEAR(a.object->x(), 100, 0.5);
    EXPECT_NEAR(a.object->y(), 160, 0.5);
    EXPECT_NEAR(b.object->x(), 40, 0.5);
    EXPECT_NEAR(b.object->y(), 160, 0.5);
    // Only x is checked for c, since the piston's axis (0, 1) leaves it free to slide along y.
    EXPECT_NEAR(c.object->x(), 100, 0.5);
}

TEST_F(Joints, JointsGoWithTheirBodiesAndCanBeRemovedOnce) {
    Thing a = addThing(world, 0, 0, BodyType::Static, {box(2, 2)});
    Thing b = addThing(world, 50, 0, BodyType::Dynamic, {circle(5)});
    auto pivot = world.newPivotJoint(*a.body, *b.body, 0, 0);
    auto touch = world.newTouchJoint(*b.body, 50, 0);
    EXPECT_EQ(world.jointCount(), 2u);
    touch->removeSelf();
    touch->removeSelf();
    EXPECT_TRUE(touch->removed());
    b.body->removeSelf();
    EXPECT_TRUE(pivot->removed());
    // The pivot already went with b, so removing it again must change nothing.
    world.removeJoint(*pivot);
    EXPECT_EQ(world.jointCount(), 0u);
    // The world must still step after its joints have gone.
    runtime.runFor(100);
}

TEST_F(Joints, JointsNeedLiveDistinctBodiesAndAnAxis) {
    Thing a = addThing(world, 0, 0, BodyType::Static, {box(2, 2)});
    Thing b = addThing(world, 50, 0, BodyType::Dynamic, {circle(5)});
    EXPECT_THROW(world.newPivotJoint(*a.body, *a.body, 0, 0), nk::Error);
    // A zero axis has no direction to slide along.
    EXPECT_THROW(world.newPistonJoint(*a.body, *b.body, 0, 0, 0, 0), nk::Error);
    b.body->removeSelf();
    EXPECT_THROW(world.newTouchJoint(*b.body, 0, 0), nk::Error);
    // None of the refused calls may leave a joint behind.
    EXPECT_EQ(world.jointCount(), 0u);
}

}  // namespace
