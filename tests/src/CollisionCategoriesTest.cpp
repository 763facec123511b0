/*
 * Checks pair by pair that the category and mask bits of a run's bodies let exactly the expected
 * kinds touch. One table gives the bits of each kind and the other lists the pairs that meet; the
 * test overlaps two bodies in a new world, steps it one frame and compares the contacts begun with
 * the list. A kind added to the first table needs its meetings in the second, because an unlisted
 * pair is expected to stay apart.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "Constants.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/World.hpp"

namespace {

using namespace Constants;
using nk::physics::BodyType;
using nk::physics::CollisionEvent;
using nk::physics::CollisionPhase;

// The bodies of a run with their collision bits.
struct Kind {
    const char* name;
    std::uint16_t category;
    // Both sides must accept each other. The enemy bullet's mask has the obstacle, but the
    // obstacle's mask lacks the enemy bullet, so those two do not meet.
    std::uint16_t mask;
};
const Kind kRunKinds[] = {
    {"despawner", kMaskDespawner, kMaskObstacle | kMaskEnemy | kMaskHeroBullet | kMaskEnemyBullet | kMaskPickup},
    {"wall", kMaskWall, kMaskHero | kMaskPickup},
    {"obstacle", kMaskObstacle, kMaskDespawner | kMaskHeroBullet | kMaskHero},
    {"player", kMaskHero, kMaskWall | kMaskObstacle | kMaskEnemy | kMaskEnemyBullet | kMaskPickup},
    {"enemy", kMaskEnemy, kMaskDespawner | kMaskHero | kMaskHeroBullet},
    {"heroBullet", kMaskHeroBullet, kMaskObstacle | kMaskEnemy | kMaskDespawner},
    {"enemyBullet", kMaskEnemyBullet, kMaskObstacle | kMaskHero | kMaskDespawner},
    {"pickup", kMaskPickup, kMaskDespawner | kMaskHero | kMaskMagnet},
    {"magnet", kMaskMagnet, kMaskPickup},
    {"scoreBanner", kMaskNoCollision, 0},
    {"layerGroup", 1, 0xFFFF},  // no filter given: the defaults
};
// Who meets whom in a run.
const std::set<std::pair<std::string, std::string>> kMeetings = {
    {"player", "wall"},           {"player", "obstacle"},     {"player", "enemy"},
    {"player", "enemyBullet"},    {"player", "pickup"},       {"enemy", "heroBullet"},
    {"enemy", "despawner"},       {"heroBullet", "obstacle"}, {"heroBullet", "despawner"},
    {"enemyBullet", "despawner"}, {"pickup", "despawner"},    {"pickup", "magnet"},
    {"obstacle", "despawner"},
    // A layer group has category 1, the despawner's: it meets whatever takes
    // that bit in its mask, though not the despawner itself.
    {"layerGroup", "obstacle"},   {"layerGroup", "enemy"},    {"layerGroup", "heroBullet"},
    {"layerGroup", "enemyBullet"}, {"layerGroup", "pickup"},
};

TEST(CollisionCategories, DecideWhichBodiesOfARunMeet) {
    for (const Kind& a : kRunKinds) {
        for (const Kind& b : kRunKinds) {
            // Takes each unordered pair once and no kind with itself: 11 kinds give 55 pairs.
            if (std::string(a.name) >= b.name) continue;
            // A new runtime for each pair, so no body of an earlier pair is left in the world.
            nk::Runtime runtime{nk::RuntimeOptions::forTests()};
            auto& world = runtime.service<nk::physics::World>();
            world.start();
            world.setGravity(0, 0);
            auto first = std::make_shared<nk::DisplayObject>(), second = std::make_shared<nk::DisplayObject>();
            nk::physics::BodyPart pa, pb;
            // Neither object is moved from its starting place, so the two circles overlap from the
            // first step.
            pa.radius = pb.radius = 10;
            pa.isSensor = pb.isSensor = true;
            pa.filter = {a.category, a.mask, 0};
            pb.filter = {b.category, b.mask, 0};
            auto bodyA = world.addBody(first, BodyType::Dynamic, std::vector{pa});
            world.addBody(second, BodyType::Dynamic, std::vector{pb});
            int began = 0;
            // Adds 1 for a contact that begins and 0 for the other phases.
            bodyA->addCollisionListener([&](const CollisionEvent& e) { began += e.phase == CollisionPhase::Began; });
            runtime.frame(1000.0 / 60);
            // The loop yields names in alphabetical order, such as enemy and player, while the
            // list has player first, so both orders are looked up.
            bool expected = kMeetings.count({a.name, b.name}) || kMeetings.count({b.name, a.name});
            EXPECT_EQ(began, expected ? 1 : 0) << a.name << " and " << b.name;
        }
    }
}

}  // namespace
