/*
 * Exercises the world and its bodies: stepping, pausing and stopping, the exchange of positions
 * with display objects, units, motion settings and the building of parts. The fixture starts the
 * world with gravity of 9.8 along positive y, which is down; tests that need steady motion set a
 * body's gravity scale to 0. Simulated time advances only through runtime.frame and runFor, so
 * results don't depend on the real clock. Positions are in points, 30 to the metre, and the world
 * moves in fixed steps of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/World.hpp"
#include "PhysicsFixtures.hpp"

namespace {

using namespace physics_test;
using nk::physics::BodyPart;
using nk::physics::BodyType;
using nk::physics::World;

class PhysicsWorld : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    World& world = runtime.service<World>();
    void SetUp() override {
        world.start();
        world.setGravity(0, 9.8);
    }
};

TEST_F(PhysicsWorld, BodyFallsUnderGravityByTheExpectedDistanceInOneSecond) {
    Thing ball = addThing(world, 40, 0, BodyType::Dynamic, {circle(5)});
    runtime.runFor(1000);
    // Sixty steps of 1/60 s: Box2D's integrator gives g dt^2 n(n+1)/2 metres,
    // close to g t^2 / 2 = 4.9 m (147 points).
    double dt = 1.0 / 60.0;
    // The last factor turns metres into points: 9.8 * 1830 / 3600 is about 4.98 m, or 149.5
    // points, which is within 2% of the ideal 147.
    double expected = 9.8 * dt * dt * 60 * 61 / 2 * 30;
    EXPECT_NEAR(ball.object->y(), expected, 0.05);
    EXPECT_NEAR(ball.object->y(), 147.0, 147.0 * 0.02);
    // Compared exactly, since nothing acts along x and stepping must not make it drift.
    EXPECT_EQ(ball.object->x(), 40);
}

TEST_F(PhysicsWorld, FramesTakeAsManyFixedStepsAsTheirTimeCallsFor) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    ball.body->setGravityScale(0);
    ball.body->setLinearVelocity(60, 0);  // one point per step
    runtime.frame(100);                   // six steps
    EXPECT_NEAR(ball.object->x(), 6, 1e-3);
    // Five frames of 17.8 ms and five of 15.5 ms make 166.5 ms, slightly less than ten steps'
    // 166.7, yet ten steps must come out.
    for (int i = 0; i < 10; ++i) runtime.frame(i % 2 ? 15.5 : 17.8);  // a jittering clock
    EXPECT_NEAR(ball.object->x(), 16, 1e-3);
    runtime.frame(5000);  // a stall does not run the simulation ahead
    // Five seconds would call for 300 steps; the cap limits the frame to kMaxStepsPerFrame, at one
    // point each.
    EXPECT_NEAR(ball.object->x(), 16 + World::kMaxStepsPerFrame, 1e-3);
}

TEST_F(PhysicsWorld, PausedWorldDoesNotStepAndResumesWhenStartedAgain) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    runtime.runFor(200);
    world.pause();
    double y = ball.object->y();
    runtime.runFor(500);
    // Exact equality: a paused world must not write to the object at all, even though frames go on
    // running.
    EXPECT_EQ(ball.object->y(), y);
    EXPECT_FALSE(world.isRunning());
    world.start();
    runtime.runFor(100);
    EXPECT_GT(ball.object->y(), y);
}

TEST_F(PhysicsWorld, StopRemovesEveryBodyAndJointAndTheirHandlesGoQuiet) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    auto joint = world.newTouchJoint(*ball.body, 0, 0);
    world.stop();
    EXPECT_FALSE(world.isStarted());
    EXPECT_TRUE(ball.body->removed());
    EXPECT_TRUE(joint->removed());
    // The handles outlive what they stood for, so these calls must be harmless, including removal
    // of what is already removed.
    ball.body->setLinearVelocity(10, 10);
    joint->setTarget(5, 5);
    joint->removeSelf();
    ball.body->removeSelf();
    // A removed body reports zero velocity, not the 10, 10 just passed to it.
    EXPECT_EQ(ball.body->linearVelocity(), (nk::physics::Vec{0, 0}));
    EXPECT_EQ(world.bodyOf(*ball.object), nullptr);
    // A stopped world takes no new bodies.
    EXPECT_THROW(addThing(world, 0, 0, BodyType::Dynamic, {circle(5)}), nk::Error);
}

TEST_F(PhysicsWorld, MovingTheObjectMovesTheBody) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    ball.body->setGravityScale(0);
    runtime.frame(1000.0 / 60);
    ball.object->setX(300);
    ball.object->setY(200);
    ball.object->setRotation(45);
    ball.body->setLinearVelocity(0, 60);
    // The object's new place and angle reach the body before the step, which then adds 60 / 60 = 1
    // point to y.
    runtime.frame(1000.0 / 60);
    EXPECT_NEAR(ball.object->x(), 300, 1e-3);
    EXPECT_NEAR(ball.object->y(), 201, 1e-3);
    EXPECT_NEAR(ball.object->rotation(), 45, 1e-3);
}

TEST_F(PhysicsWorld, StepsBetweenTheTransitionsAndTheRenderingOfAFrame) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    ball.body->setGravityScale(0);
    ball.body->setLinearVelocity(60, 0);
    // A value the ball can't have here, so a render hook that never ran would fail the check.
    double seenByRender = -1;
    runtime.addFrameHook(nk::FramePhase::Transitions, [&](const nk::FrameInfo&) { ball.object->setY(50); });
    runtime.addFrameHook(nk::FramePhase::Render, [&](const nk::FrameInfo&) { seenByRender = ball.object->x(); });
    runtime.frame(1000.0 / 60);
    EXPECT_NEAR(seenByRender, 1, 1e-4);     // this frame's step, before the picture
    EXPECT_NEAR(ball.object->y(), 50, 1e-4);  // the transition's move reached the body first
}

TEST_F(PhysicsWorld, ASleepingBodyMovedByItsObjectWakesAndMeetsWhatIsThere) {
    Thing sensor = addThing(world, 500, 0, BodyType::Static, {circle(10, 1, 0xFFFF, true)});
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    ball.body->setGravityScale(0);
    // Box2D leaves sleeping bodies out of its stepping, so the move below has to wake this one for
    // the contact to be found.
    ball.body->setAwake(false);
    int began = 0;
    sensor.body->addCollisionListener([&](const nk::physics::CollisionEvent&) { ++began; });
    // Lands on the sensor's centre, so a single step is enough to begin the contact.
    ball.object->setX(500);
    runtime.frame(1000.0 / 60);
    EXPECT_EQ(began, 1);
}

TEST_F(PhysicsWorld, BodyGoesWhenItsObjectIsDestroyed) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    std::weak_ptr<nk::physics::Body> body = ball.body;
    // Drops the test's only references to the object and the body. The weak pointer then shows
    // whether the world still holds the body after the step.
    ball = {};
    runtime.frame(1000.0 / 60);
    EXPECT_EQ(world.bodyCount(), 0u);
    EXPECT_TRUE(body.expired());
}

TEST_F(PhysicsWorld, AnObjectHasOneBodyAndRemovingItByTheObjectWorks) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    // Giving the object another body replaces the first, which is why the count stays at 1.
    auto second = world.addBody(ball.object, BodyType::Static, std::vector<BodyPart>{circle(8)});
    EXPECT_TRUE(ball.body->removed());
    EXPECT_EQ(world.bodyOf(*ball.object), second);
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_TRUE(world.removeBody(*ball.object));
    // The first call removed the body, so the second reports that there was nothing to remove.
    EXPECT_FALSE(world.removeBody(*ball.object));
    EXPECT_TRUE(second->removed());
}

TEST_F(PhysicsWorld, VelocitiesAndImpulsesAreInPointsAndDegrees) {
    // A circle of 30 points (1 m) at density 1 weighs pi kilograms.
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(30)});
    ball.body->setGravityScale(0);
    EXPECT_NEAR(ball.body->mass(), std::numbers::pi, 1e-4);
    // An impulse of pi on a mass of pi gives 1 m/s, or 30 points a second. It acts at the circle's
    // centre and so adds no spin.
    ball.body->applyLinearImpulse(std::numbers::pi, 0, 0, 0);  // 1 m/s
    EXPECT_NEAR(ball.body->linearVelocity().x, 30, 1e-3);
    ball.body->setAngularVelocity(90);
    // One second at 30 points and 90 degrees a second gives the position and rotation expected
    // next.
    runtime.runFor(1000);
    EXPECT_NEAR(ball.object->x(), 30, 1e-2);
    EXPECT_NEAR(ball.object->rotation(), 90, 1e-2);

    double vy = 0;
    ASSERT_TRUE(ball.body->setNumber("vy", -15));
    ASSERT_TRUE(ball.body->getNumber("vy", vy));
    EXPECT_NEAR(vy, -15, 1e-4);
    EXPECT_NEAR(ball.body->linearVelocity().x, 30, 1e-3);  // the other component kept
}

TEST_F(PhysicsWorld, ForceAtThePointOfAFixedRotationBodyMovesItWithoutTurning) {
    Thing block = addThing(world, 0, 0, BodyType::Dynamic, {box(15, 15)});
    block.body->setGravityScale(0);
    block.body->setFixedRotation(true);
    // The point (0, 15) is on the box's edge, so this force would turn the body if its rotation
    // weren't fixed.
    block.body->applyForce(60, 0, 0, 15);  // off centre
    runtime.frame(1000.0 / 60);
    EXPECT_GT(block.body->linearVelocity().x, 0);
    EXPECT_EQ(block.object->rotation(), 0);
    EXPECT_TRUE(block.body->isFixedRotation());
}

TEST_F(PhysicsWorld, LinearDampingSlowsABodyDown) {
    Thing free = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    // Placed 100 points away in y so that the two balls never touch.
    Thing damped = addThing(world, 0, 100, BodyType::Dynamic, {circle(5)});
    for (auto* t : {&free, &damped}) {
        t->body->setGravityScale(0);
        t->body->setLinearVelocity(100, 0);
    }
    damped.body->setLinearDamping(2);
    runtime.runFor(1000);
    EXPECT_NEAR(free.body->linearVelocity().x, 100, 1e-3);
    // Damping of 2 shrinks the speed roughly as e^(-2t), leaving about 14 of the 100 after one
    // second.
    EXPECT_LT(damped.body->linearVelocity().x, 20);
    EXPECT_DOUBLE_EQ(damped.body->linearDamping(), 2);
}

TEST_F(PhysicsWorld, InactiveBodyNeitherMovesNorFallsUntilActivated) {
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    ball.body->setActive(false);
    // Half a second of gravity must leave the inactive body exactly where it was.
    runtime.runFor(500);
    EXPECT_EQ(ball.object->y(), 0);
    ball.body->setActive(true);
    runtime.runFor(500);
    EXPECT_GT(ball.object->y(), 0);
}

TEST_F(PhysicsWorld, KinematicBodyKeepsItsVelocityUnderGravity) {
    Thing platform = addThing(world, 0, 0, BodyType::Kinematic, {box(20, 5)});
    platform.body->setLinearVelocity(30, 0);
    runtime.runFor(1000);
    EXPECT_NEAR(platform.object->x(), 30, 1e-2);
    // Gravity doesn't act on a kinematic body, so y hasn't changed at all.
    EXPECT_EQ(platform.object->y(), 0);
    // The type can change on a living body; from here on gravity pulls it down.
    platform.body->setBodyType(BodyType::Dynamic);
    EXPECT_EQ(platform.body->bodyType(), BodyType::Dynamic);
    runtime.runFor(100);
    EXPECT_GT(platform.object->y(), 0);
}

TEST_F(PhysicsWorld, BodyPartRecordsGiveEveryField) {
    // Sets every field to something recognisable, nested filter included, so that a field left
    // unread shows up.
    auto record = nk::Table::record({{"shape", nk::Table::list({-10, -10, 10, -10, 10, 10, -10, 10})},
                                     {"density", 2.5},
                                     {"friction", 0},
                                     {"bounce", 0.5},
                                     {"isSensor", true},
                                     {"filter", nk::Table::record({{"categoryBits", 32768},
                                                                   {"maskBits", 0},
                                                                   {"groupIndex", -2}})}});
    BodyPart p = nk::physics::bodyPartFromRecord(record);
    EXPECT_EQ(p.shape.size(), 8u);
    EXPECT_EQ(p.density, 2.5);
    EXPECT_EQ(p.friction, 0);
    EXPECT_EQ(p.bounce, 0.5);
    EXPECT_TRUE(p.isSensor);
    EXPECT_EQ(p.filter.categoryBits, 32768);
    EXPECT_EQ(p.filter.maskBits, 0);
    EXPECT_EQ(p.filter.groupIndex, -2);

    // Only a radius is given, so the rest must come from the defaults: category 1, a full mask and
    // no sensor.
    BodyPart defaults = nk::physics::bodyPartFromRecord(nk::Table::record({{"radius", 3}}));
    EXPECT_EQ(defaults.radius, 3);
    EXPECT_EQ(defaults.filter.categoryBits, 1);
    EXPECT_EQ(defaults.filter.maskBits, 0xFFFF);
    EXPECT_FALSE(defaults.isSensor);

    auto object = std::make_shared<nk::DisplayObject>();
    // This overload takes the records themselves and converts them, one part for each record.
    auto body = world.addBody(object, BodyType::Dynamic, nk::Values{record, nk::Table::record({{"radius", 3}})});
    EXPECT_EQ(body->partCount(), 2u);
    EXPECT_FALSE(body->isSensor());  // only one of the two parts is
    // The parts as made, in the order given.
    auto made = body->parts();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].shape.size(), 8u);
    // Compared as float because Box2D stores density in single precision. The radius below gets a
    // small margin because it is also converted between points and metres.
    EXPECT_FLOAT_EQ(static_cast<float>(made[0].density), 2.5f);
    EXPECT_TRUE(made[0].isSensor);
    EXPECT_EQ(made[0].filter.categoryBits, 32768);
    EXPECT_EQ(made[0].filter.groupIndex, -2);
    EXPECT_TRUE(made[1].shape.empty());
    EXPECT_NEAR(made[1].radius, 3, 1e-5);
    EXPECT_EQ(made[1].filter.maskBits, 0xFFFF);
    EXPECT_FALSE(made[1].isSensor);
    // Applies to every part, so the second one becomes a sensor too and the body as a whole now
    // counts as one.
    body->setSensor(true);
    EXPECT_TRUE(body->isSensor());
}

TEST_F(PhysicsWorld, UnusablePartsStopWithAMessage) {
    struct Case {
        const char* what;
        std::vector<double> shape;
        double radius;
    };
    // Each row breaks one condition for a part: a positive radius or an outline of three to eight
    // vertices, in whole x, y pairs, convex, with some area. In the last row 0.05 points is under
    // 2 mm, too small for Box2D to keep the vertices apart.
    const Case cases[] = {
        {"no shape and no radius", {}, 0},
        {"negative radius", {}, -2},
        {"two vertices", {0, 0, 10, 0}, 0},
        {"an odd count of numbers", {0, 0, 10, 0, 10, 10, 3}, 0},
        {"nine vertices", {0, 0, 1, 0, 2, 1, 3, 3, 3, 5, 2, 7, 1, 8, 0, 8, -1, 4}, 0},
        {"a concave outline", {0, 0, 10, 0, 3, 3, 0, 10}, 0},
        {"collinear vertices", {0, 0, 5, 5, 10, 10}, 0},
        {"vertices too close to tell apart", {0, 0, 0.05, 0, 0.05, 0.05}, 0},
    };
    auto object = std::make_shared<nk::DisplayObject>();
    for (const Case& c : cases) {
        BodyPart p;
        p.shape = c.shape;
        p.radius = c.radius;
        EXPECT_THROW(world.addBody(object, BodyType::Dynamic, std::vector<BodyPart>{p}), nk::Error) << c.what;
    }
    // A body needs at least one part.
    EXPECT_THROW(world.addBody(object, BodyType::Dynamic, std::vector<BodyPart>{}), nk::Error);
    // A refused part must not leave a half-made body in the world; the same object served for
    // every attempt.
    EXPECT_EQ(world.bodyCount(), 0u);
}

}  // namespace
