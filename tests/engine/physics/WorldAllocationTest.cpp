// Joints made and removed at every step, as a run's spawns and pick-ups make
// them, allocate nothing once the world has seen as many at once: the
// simulation's own blocks and the wrappers' slots come back. A slot serves
// again only once nothing can reach the wrapper it held.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/physics/World.hpp"
#include "PhysicsFixtures.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using namespace physics_test;
using nk::physics::Body;
using nk::physics::BodyPart;
using nk::physics::BodyType;
using nk::physics::Joint;
using nk::physics::World;

// Two bodies that stay; each case makes something on them and lets it go again.
struct Scene {
    World& world;
    Thing ship;
    Thing cargo;
};

struct Churn {
    std::string name;
    std::function<void(Scene&)> once;  // makes and removes its kind once
};

class WorldAllocation : public ::testing::TestWithParam<Churn> {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    World& world = runtime.service<World>();
};

TEST_P(WorldAllocation, MakingAndRemovingAtEveryStepAllocatesNothingOnceWarm) {
    world.start();
    world.setGravity(0, 0);
    Scene scene{world, addThing(world, 0, 0, BodyType::Dynamic, {circle(10)}),
                addThing(world, 40, 0, BodyType::Dynamic, {box(8, 8)})};
    auto step = [&] {
        GetParam().once(scene);
        runtime.frame(1000.0 / 60);
    };
    for (int i = 0; i < 60; ++i) step();
    testsupport::AllocationWindow window;
    for (int i = 0; i < 300; ++i) step();
    EXPECT_EQ(window.count(), 0);
    EXPECT_EQ(world.jointCount(), 0u);
    EXPECT_EQ(world.bodyCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WorldAllocation,
    ::testing::Values(
        Churn{"TouchJointPullingABody",
              [](Scene& s) {
                  auto joint = s.world.newTouchJoint(*s.ship.body, 0, 0);
                  joint->setTarget(5, 5);
                  joint->removeSelf();
              }},
        Churn{"PivotJointBetweenTwoBodies",
              [](Scene& s) { s.world.newPivotJoint(*s.ship.body, *s.cargo.body, 20, 0)->removeSelf(); }},
        Churn{"PistonJointBetweenTwoBodies",
              [](Scene& s) { s.world.newPistonJoint(*s.ship.body, *s.cargo.body, 20, 0, 0, 1)->removeSelf(); }}),
    [](const ::testing::TestParamInfo<Churn>& info) { return info.param.name; });

class WorldPools : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    World& world = runtime.service<World>();
    void SetUp() override { world.start(); }
};

TEST_F(WorldPools, AJointOrBodyStillHeldAfterItWentIsNeverMetAgainAsAnotherOne) {
    Thing ship = addThing(world, 0, 0, BodyType::Dynamic, {circle(10)});
    auto spare = std::make_shared<nk::DisplayObject>();
    auto oldJoint = world.newTouchJoint(*ship.body, 0, 0);
    auto oldBody = world.addBody(spare, BodyType::Dynamic, {circle(5)});
    std::weak_ptr<Body> watchedBody = world.addBody(std::make_shared<nk::DisplayObject>(), BodyType::Dynamic, {circle(5)});
    oldJoint->removeSelf();
    world.removeBody(*oldBody);
    runtime.frame(1000.0 / 60);  // the watched body's object is gone: the step removes it
    ASSERT_TRUE(watchedBody.expired());
    for (int i = 0; i < 600; ++i) {
        auto joint = world.newTouchJoint(*ship.body, 0, 0);
        auto body = world.addBody(spare, BodyType::Dynamic, {circle(5)});
        EXPECT_NE(joint.get(), oldJoint.get());
        EXPECT_NE(body.get(), oldBody.get());
        joint->removeSelf();
        world.removeBody(*body);
    }
    EXPECT_TRUE(oldJoint->removed());
    EXPECT_TRUE(oldBody->removed());
    EXPECT_TRUE(watchedBody.expired());
    EXPECT_EQ(world.bodyOf(*spare), nullptr);
}

}  // namespace
