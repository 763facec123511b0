/*
 * Ties physics bodies to display objects and checks both directions: a step writes the body's
 * motion to its object, and a move or removal of the object reaches the body. Each test attaches
 * bodies with addBody, then changes one side and looks at the other. Moves are compared after a
 * frame, since the step carries them across, whereas removing an object takes its body away at
 * once.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/physics/World.hpp"
#include "PhysicsFixtures.hpp"

namespace {

using namespace physics_test;
using nk::physics::BodyPart;
using nk::physics::BodyType;
using nk::physics::World;

class BodiesOnDisplayObjects : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    World& world = runtime.service<World>();
    void SetUp() override { world.start(); }
};

TEST_F(BodiesOnDisplayObjects, TheBodyMovesItsObjectAndTheObjectMovesItsBody) {
    auto rect = nk::Rect::create(20, 20);
    rect->setPosition(100, 50);
    rect->setRotation(30);
    auto body = world.addBody(rect, BodyType::Dynamic, std::vector<BodyPart>{box(10, 10)});
    body->setGravityScale(0);
    // 60 points a second is one point per step, so each frame below adds 1 to x.
    body->setLinearVelocity(60, 0);
    runtime.frame(1000.0 / 60);
    EXPECT_NEAR(rect->x(), 101, 1e-3);
    EXPECT_NEAR(rect->y(), 50, 1e-3);
    EXPECT_NEAR(rect->rotation(), 30, 1e-3);
    // The body continues from the place given here and keeps its velocity, hence 11 and not 102.
    rect->setPosition(10, 10);
    runtime.frame(1000.0 / 60);
    EXPECT_NEAR(rect->x(), 11, 1e-3);
    EXPECT_NEAR(rect->y(), 10, 1e-3);
}

TEST_F(BodiesOnDisplayObjects, RemovingTheObjectOrItsGroupRemovesTheBody) {
    auto group = nk::Group::create();
    auto a = nk::Rect::create(10, 10), b = nk::Rect::create(10, 10);
    group->insert(a);
    group->insert(b);
    auto bodyA = world.addBody(a, BodyType::Dynamic, std::vector<BodyPart>{circle(5)});
    auto bodyB = world.addBody(b, BodyType::Dynamic, std::vector<BodyPart>{circle(5)});
    // Removing one member leaves its sibling's body alone; removing the group then takes the
    // other.
    a->removeSelf();
    EXPECT_TRUE(bodyA->removed());
    EXPECT_FALSE(bodyB->removed());
    group->removeSelf();
    EXPECT_TRUE(bodyB->removed());
    EXPECT_EQ(world.bodyCount(), 0u);
    // An object that has been removed can't be given a body again.
    EXPECT_THROW(world.addBody(a, BodyType::Dynamic, std::vector<BodyPart>{circle(5)}), nk::Error);
}

TEST_F(BodiesOnDisplayObjects, AnObjectWhoseBodyWentEarlierIsRemovedQuietly) {
    auto rect = nk::Rect::create(10, 10);
    auto first = world.addBody(rect, BodyType::Dynamic, std::vector<BodyPart>{circle(5)});
    // An object has one body at a time, so this replaces the first.
    auto second = world.addBody(rect, BodyType::Static, std::vector<BodyPart>{circle(5)});
    second->removeSelf();
    auto third = world.addBody(rect, BodyType::Dynamic, std::vector<BodyPart>{circle(5)});
    // Two earlier bodies of this object are gone by now; its removal must take the third and not
    // trip over them.
    rect->removeSelf();
    EXPECT_TRUE(third->removed());
    EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(BodiesOnDisplayObjects, ObjectsOutlivingTheWorldAreRemovedWithoutIt) {
    auto rect = nk::Rect::create(10, 10);
    {
        nk::Runtime inner{nk::RuntimeOptions::forTests()};
        auto& w = inner.service<World>();
        w.start();
        w.addBody(rect, BodyType::Dynamic, std::vector<BodyPart>{circle(5)});
    }
    rect->removeSelf();  // the runtime and its world are gone: nothing to call
    EXPECT_TRUE(rect->removed());
}

TEST_F(BodiesOnDisplayObjects, CollisionEventsNameTheObjects) {
    world.setGravity(0, 0);
    auto player = nk::Circle::create(10), coin = nk::Circle::create(5);
    // Centres 8 apart with radii 10 and 5 overlap from the first step.
    coin->setX(8);
    auto playerBody = world.addBody(player, BodyType::Dynamic, std::vector<BodyPart>{circle(10)});
    world.addBody(coin, BodyType::Dynamic, std::vector<BodyPart>{circle(5, 1, 0xFFFF, true)});
    nk::DisplayObjectPtr met;
    playerBody->addCollisionListener([&](const nk::physics::CollisionEvent& e) {
        EXPECT_EQ(e.target(), player);
        met = e.otherObject();
        // Removing the object inside the listener also removes its body, which the bodyOf check
        // below confirms.
        met->removeSelf();  // the coin is collected
    });
    runtime.frame(1000.0 / 60);
    EXPECT_EQ(met, coin);
    EXPECT_EQ(world.bodyOf(*coin), nullptr);
}

}  // namespace
