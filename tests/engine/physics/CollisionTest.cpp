/*
 * Runs a physics world frame by frame and checks which bodies meet, what their collision listeners
 * hear, and what happens when a listener changes the world in the middle of dispatch. The fixture
 * starts the world; a test places bodies with addThing, registers listeners that record into
 * locals, and then runs frames. Contacts are reported by a frame, not by adding a body, so
 * expectations follow step() or runFor(). Every test except the one on solid bodies turns gravity
 * off, so that placement and set velocities decide the contacts.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/physics/World.hpp"
#include "PhysicsFixtures.hpp"

namespace {

using namespace physics_test;
using nk::physics::BodyType;
using nk::physics::CollisionEvent;
using nk::physics::CollisionPhase;
using nk::physics::World;

class Collisions : public ::testing::Test {
protected:
    // Must stay declared before world: members initialise in declaration order, and the reference
    // is fetched from this runtime.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    World& world = runtime.service<World>();
    void SetUp() override { world.start(); }
    // One sixtieth of a second in milliseconds, which the world answers with one fixed step.
    void step() { runtime.frame(1000.0 / 60); }
};

TEST_F(Collisions, MasksMustAdmitEachOthersCategoryUnlessAGroupDecides) {
    struct Case {
        const char* what;
        std::uint16_t categoryA, maskA;
        std::int16_t groupA;
        std::uint16_t categoryB, maskB;
        std::int16_t groupB;
        bool meet;
    };
    // Without a shared group, both (maskA & categoryB) and (maskB & categoryA) must be nonzero.
    // First row: 4 & 4 and 2 & 2, so they meet. Second row: 4 & 4 holds but 1 & 2 is 0, so they
    // don't. Equal nonzero groups skip the masks: positive meets, negative doesn't.
    const Case cases[] = {
        {"each mask holds the other's category", 2, 4, 0, 4, 2, 0, true},
        {"only one mask holds the other's category", 2, 4, 0, 4, 1, 0, false},
        {"neither does", 2, 1, 0, 4, 1, 0, false},
        {"the default bits", 1, 0xFFFF, 0, 1, 0xFFFF, 0, true},
        {"a shared positive group overrides the masks", 2, 0, 3, 4, 0, 3, true},
        {"a shared negative group overrides the masks", 2, 4, -3, 4, 2, -3, false},
        {"different groups leave it to the masks", 2, 4, 3, 4, 2, -3, true},
        {"an empty mask meets nothing", 32768, 0, 0, 1, 0xFFFF, 0, false},
    };
    world.setGravity(0, 0);
    for (const Case& c : cases) {
        // Both parts are sensors, so an overlap is reported without the pair pushing each other
        // apart.
        nk::physics::BodyPart pa = circle(10, c.categoryA, c.maskA, true);
        nk::physics::BodyPart pb = circle(10, c.categoryB, c.maskB, true);
        pa.filter.groupIndex = c.groupA;
        pb.filter.groupIndex = c.groupB;
        Thing a = addThing(world, 0, 0, BodyType::Dynamic, {pa});
        // Centres 5 apart with radii of 10 overlap at once, so only the filter can keep the pair
        // from meeting.
        Thing b = addThing(world, 5, 0, BodyType::Dynamic, {pb});
        int began = 0;
        a.body->addCollisionListener([&](const CollisionEvent& e) { began += e.phase == CollisionPhase::Began; });
        step();
        EXPECT_EQ(began, c.meet ? 1 : 0) << c.what;
        // Both bodies go before the next case, which puts its own pair at the same spot and would
        // otherwise touch these as well.
        a.body->removeSelf();
        b.body->removeSelf();
    }
}

TEST_F(Collisions, NoCollisionCategoryWithAnEmptyMaskTouchesNothing) {
    world.setGravity(0, 0);
    Thing banner = addThing(world, 0, 0, BodyType::Dynamic, {circle(10, 32768, 0)});
    int events = 0;
    banner.body->addCollisionListener([&](const CollisionEvent&) { ++events; });
    // Holding each Thing keeps its display object alive; a body whose object is destroyed is
    // removed by the next step.
    std::vector<Thing> others;
    // One circle for each of the 16 category bits, from 1 to 32768, all with full masks. The
    // banner's empty mask alone must refuse them, along with the static boxes of default category.
    for (int bit = 0; bit < 16; ++bit) {
        auto category = static_cast<std::uint16_t>(1u << bit);
        others.push_back(addThing(world, 1, 0, BodyType::Dynamic, {circle(10, category, 0xFFFF)}));
        others.push_back(addThing(world, 0, 1, BodyType::Static, {box(20, 20)}));
    }
    runtime.runFor(200);
    EXPECT_EQ(events, 0);
}

TEST_F(Collisions, SensorsReportABeginWithoutAPushAndAnEndWhenLeft) {
    world.setGravity(0, 0);
    // The gate's radius of 20 and the ball's 5 make them overlap while the ball's centre is
    // between x = 75 and x = 125.
    Thing gate = addThing(world, 100, 0, BodyType::Static, {circle(20, 1, 0xFFFF, true)});
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(5)});
    ball.body->setLinearVelocity(120, 0);
    std::vector<CollisionPhase> phases;
    gate.body->addCollisionListener([&](const CollisionEvent& e) {
        phases.push_back(e.phase);
        EXPECT_EQ(e.other, ball.body);
        EXPECT_EQ(e.target(), gate.object);
        EXPECT_EQ(e.otherObject(), ball.object);
    });
    // Two seconds at 120 points a second take the ball to x = 240, well past the gate.
    runtime.runFor(2000);
    // The ball spends many steps inside the gate at 2 points a step, yet one Began and one Ended
    // are all that is heard.
    EXPECT_EQ(phases, (std::vector<CollisionPhase>{CollisionPhase::Began, CollisionPhase::Ended}));
    EXPECT_NEAR(ball.body->linearVelocity().x, 120, 1e-3);
    EXPECT_NEAR(ball.body->linearVelocity().y, 0, 1e-6);
    EXPECT_NEAR(ball.object->x(), 240, 0.1);
}

TEST_F(Collisions, SolidBodiesPushEachOther) {
    world.setGravity(0, 9.8);
    Thing ground = addThing(world, 0, 100, BodyType::Static, {box(100, 10)});
    Thing ball = addThing(world, 0, 0, BodyType::Dynamic, {circle(10)});
    int began = 0;
    ball.body->addCollisionListener([&](const CollisionEvent& e) { began += e.phase == CollisionPhase::Began; });
    runtime.runFor(3000);
    // A landing may bounce and begin contact again, so the count has only a lower bound.
    EXPECT_GE(began, 1);
    EXPECT_NEAR(ball.object->y(), 80, 1.0);  // resting on the ground's top at y = 90
}

TEST_F(Collisions, EventsArriveAfterTheStepSoListenersMayAddBodies) {
    world.setGravity(0, 0);
    Thing a = addThing(world, 0, 0, BodyType::Dynamic, {circle(10)});
    Thing b = addThing(world, 5, 0, BodyType::Dynamic, {circle(10)});
    // The new Thing is stored here because its object must outlive the listener call for the body
    // to stay.
    std::vector<Thing> made;
    a.body->addCollisionListener([&](const CollisionEvent& e) {
        // Placed at x = 300, far from the overlapping pair, so the added body starts no contact of
        // its own.
        if (e.phase == CollisionPhase::Began) made.push_back(addThing(world, 300, 0, BodyType::Dynamic, {circle(4)}));
    });
    step();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_FALSE(made[0].body->removed());
    EXPECT_EQ(world.bodyCount(), 3u);
}

TEST_F(Collisions, ListenerRemovingBothBodiesInsideItsEventDoesNotCrash) {
    world.setGravity(0, 0);
    // The circle and the box, which spans x = 4 to 12, both overlap b, so one step yields two
    // contacts for a.
    Thing a = addThing(world, 0, 0, BodyType::Dynamic, {circle(10, 1, 0xFFFF, true), box(4, 4, 8, 0)});
    Thing b = addThing(world, 5, 0, BodyType::Dynamic, {circle(10)});
    Thing post = addThing(world, 200, 0, BodyType::Static, {box(2, 2)});
    // Ties the post to a, to show that removing a body during dispatch takes its joint along.
    auto joint = world.newPivotJoint(*post.body, *a.body, 0, 0);
    int heardByA = 0, heardByB = 0;
    a.body->addCollisionListener([&](const CollisionEvent&) {
        ++heardByA;
        a.body->removeSelf();
        world.removeBody(*b.object);
        // A second removal of the same body must do nothing.
        a.body->removeSelf();
    });
    b.body->addCollisionListener([&](const CollisionEvent&) { ++heardByB; });
    step();
    // Another step shows that nothing about the removed pair is still waiting to be delivered.
    step();
    EXPECT_EQ(heardByA, 1);  // both parts of a touched b, but a was gone after the first
    EXPECT_EQ(heardByB, 0);  // removed bodies are never called back
    EXPECT_EQ(world.bodyCount(), 1u);
    EXPECT_TRUE(joint->removed());
    EXPECT_EQ(world.jointCount(), 0u);
}

TEST_F(Collisions, RemovingOneBodyEndsTheContactForTheOther) {
    world.setGravity(0, 0);
    Thing a = addThing(world, 0, 0, BodyType::Dynamic, {circle(10, 1, 0xFFFF, true)});
    Thing b = addThing(world, 5, 0, BodyType::Dynamic, {circle(10, 1, 0xFFFF, true)});
    std::vector<CollisionPhase> heard;
    b.body->addCollisionListener([&](const CollisionEvent& e) {
        heard.push_back(e.phase);
        if (e.phase == CollisionPhase::Ended) {
            // The handle in the event stays readable although the body it names has already gone.
            EXPECT_TRUE(e.other->removed());
        }
    });
    a.body->addCollisionListener([&](const CollisionEvent& e) {
        if (e.phase == CollisionPhase::Began) a.body->removeSelf();
    });
    // A single step is enough for b to hear both phases: a's removal supplies the Ended without
    // waiting for another step.
    step();
    EXPECT_EQ(heard, (std::vector<CollisionPhase>{CollisionPhase::Began, CollisionPhase::Ended}));
}

TEST_F(Collisions, EventsNameThePartsThatMet) {
    world.setGravity(0, 0);
    // The bar's second part reaches out to x = 40; only it reaches the ball.
    Thing bar = addThing(world, 0, 0, BodyType::Static, {box(5, 5), box(5, 5, 35, 0)});
    // The ball reaches left to x = 25: past the second box, which spans 30 to 40, but short of the
    // first, which ends at 5.
    Thing ball = addThing(world, 45, 0, BodyType::Dynamic, {circle(20, 1, 0xFFFF, true)});
    std::vector<std::pair<int, int>> seen;
    ball.body->addCollisionListener([&](const CollisionEvent& e) { seen.push_back({e.selfElement, e.otherElement}); });
    step();
    // Element numbers count from 1: the ball's only part is 1 and the bar's second part is 2.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST_F(Collisions, RemovedListenerIsNotCalledEvenWithinTheSameDispatch) {
    world.setGravity(0, 0);
    Thing a = addThing(world, 0, 0, BodyType::Dynamic, {circle(10, 1, 0xFFFF, true)});
    Thing b = addThing(world, 5, 0, BodyType::Dynamic, {circle(10, 1, 0xFFFF, true)});
    int second = 0;
    nk::physics::Body::ListenerId secondId = 0;
    // secondId is captured by reference, so by the time this runs it holds the id assigned on the
    // next line. The test relies on listeners being called in the order they were added.
    a.body->addCollisionListener([&](const CollisionEvent&) { a.body->removeCollisionListener(secondId); });
    secondId = a.body->addCollisionListener([&](const CollisionEvent&) { ++second; });
    step();
    EXPECT_EQ(second, 0);
    // The first listener removed only the other one and is itself still registered.
    EXPECT_TRUE(a.body->hasCollisionListeners());
}

TEST_F(Collisions, StoppingTheWorldInsideAListenerEndsTheDispatch) {
    world.setGravity(0, 0);
    Thing a = addThing(world, 0, 0, BodyType::Dynamic, {circle(10, 1, 0xFFFF, true)});
    Thing b = addThing(world, 5, 0, BodyType::Dynamic, {circle(10, 1, 0xFFFF, true)});
    int heardByB = 0;
    // Stopping removes every body, so b must not be called for the contact that a has just heard
    // about.
    a.body->addCollisionListener([&](const CollisionEvent&) { world.stop(); });
    b.body->addCollisionListener([&](const CollisionEvent&) { ++heardByB; });
    step();
    // A frame on a stopped world must pass without any delivery.
    step();
    EXPECT_EQ(heardByB, 0);
    EXPECT_FALSE(world.isStarted());
}

}  // namespace
