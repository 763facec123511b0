/*
 * Puts the outlines of GameShapes into a physics world and checks that weighting gives the
 * vehicles one common mass and that their filters let them touch just the expected kinds. place
 * creates a display object with its body and a listener, which records each beginning contact in
 * met as a pair of kinds; metBy then reads one side of those pairs. The contact test lays
 * everything over the origin and runs a single frame, so a pair missing from the record was kept
 * apart by its filters and not by distance.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Constants.hpp"
#include "assets/ScreenGame/GameShapes.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/World.hpp"
#include "nkquarnlibrary/NKGeometryAndPhysics.hpp"

namespace {

using namespace Constants;
using nk::physics::BodyType;
using nk::physics::CollisionEvent;
using nk::physics::CollisionPhase;

const char* const kVehicles[] = {"kPlayer",          "kEnemyMinionChopper", "kEnemyChopperSmall", "kEnemyChopperBig",
                                 "kEnemyJetpack",    "kEnemyTank",          "kEnemyTower",        "kEnemyFlyingFortress",
                                 "kEnemyMegaChopper", "kEnemyMegaTank"};

// The parts with densities that make their total area x density `mass`.
nk::Values withMass(double mass, const nk::Values& parts) {
    // setBodyMass works on table pointers while fixtures travel as values, so the list is
    // converted on the way in and out. With a single part the new density is mass / area: the
    // player's outline covers 828.59375 square points at scale 0.25, so a mass of 900 gives about
    // 1.086.
    NKGeometryAndPhysics::Parts records;
    for (const nk::Value& p : parts) records.push_back(p.asTable());
    nk::Values out;
    for (const nk::TablePtr& p : NKGeometryAndPhysics::setBodyMass(mass, records)) out.push_back(p);
    return out;
}

class ShapeTableBodies : public ::testing::Test {
protected:
    // Declared first, so the runtime exists before world is taken from it and outlives the members
    // below.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::physics::World& world = runtime.service<nk::physics::World>();
    nk::TablePtr shapes = GameShapes::physicsData(0.25);
    // The keys are plain addresses. objects holds the display objects for the whole test, so no
    // address can be reused for another kind.
    std::map<const nk::DisplayObject*, std::string> kinds;
    std::vector<nk::DisplayObjectPtr> objects;
    // Pairs of the reporting kind and the kind it met. Being a set, it folds the repeats that a
    // vehicle of several parts can cause.
    std::set<std::pair<std::string, std::string>> met;

    void SetUp() override {
        world.start();
        // Without gravity the bodies are not pulled away from where place put them.
        world.setGravity(0, 0);
    }
    std::shared_ptr<nk::physics::Body> place(const std::string& kind, BodyType type, const nk::Values& parts,
                                             bool sensor, double x = 0, double y = 0) {
        auto object = std::make_shared<nk::DisplayObject>();
        object->setPosition(x, y);
        objects.push_back(object);
        // Entered before the body exists, as the listener looks up the other object with at(),
        // which throws for an unknown address.
        kinds[object.get()] = kind;
        auto body = world.addBody(object, type, parts);
        body->setSensor(sensor);
        // kind is captured by value because the listener outlives this call.
        body->addCollisionListener([this, kind](const CollisionEvent& e) {
            if (e.phase == CollisionPhase::Began) met.insert({kind, kinds.at(e.otherObject().get())});
        });
        return body;
    }
    nk::Value part(std::vector<double> shape, std::uint16_t category, std::uint16_t mask) {
        nk::TablePtr list = nk::Table::make();
        for (double v : shape) list->append(v);
        return nk::Table::record({{"shape", list},
                                  {"filter", nk::Table::record({{"categoryBits", category}, {"maskBits", mask}})}});
    }
    nk::Value square(std::uint16_t category, std::uint16_t mask) {
        return part({-30, -30, 30, -30, 30, 30, -30, 30}, category, mask);
    }
    nk::Value ball(std::uint16_t category, std::uint16_t mask) {
        return nk::Table::record({{"radius", 16},
                                  {"filter", nk::Table::record({{"categoryBits", category}, {"maskBits", mask}})}});
    }
    // Counts only contacts reported by this kind's own listener, so asking for both kinds of a
    // pair also shows that both bodies were told.
    std::set<std::string> metBy(const std::string& kind) const {
        std::set<std::string> out;
        for (const auto& [self, other] : met) {
            if (self == kind) out.insert(other);
        }
        return out;
    }
};

TEST_F(ShapeTableBodies, EveryVehicleEndsWithTheSameMassWhateverItsSizeAndDensity) {
    for (const char* name : kVehicles) {
        nk::Values parts = GameShapes::get(shapes, name);
        nk::Values weighed = withMass(kPhysicsDensityFactor, parts);
        double total = 0;
        for (const nk::Value& p : weighed) total += NKGeometryAndPhysics::getPartMass(p.asTable());
        EXPECT_NEAR(total, 900, 1e-6) << name;
        EXPECT_NE(weighed[0], parts[0]);  // copies: the table's records keep their densities
        const std::set<std::string> bosses = {"kEnemyFlyingFortress", "kEnemyMegaChopper", "kEnemyMegaTank"};
        for (const nk::Value& p : GameShapes::get(shapes, name)) {
            EXPECT_EQ(nk::get(p, "density").asNumber(), bosses.count(name) ? 2 : 1) << name;
        }
        // 900 square points at 30 points per metre: one kilogram in the simulation.
        auto body = place(name, BodyType::Dynamic, weighed, false);
        EXPECT_NEAR(body->mass(), 1.0, 1e-4) << name;
        // Taken away before the next vehicle is placed at the same spot.
        body->removeSelf();
    }
}

TEST_F(ShapeTableBodies, VehiclesMeetWhatTheirFiltersAllow) {
    // Each vehicle placed so that its outline's box is centred on the origin,
    // where everything else lies too.
    auto vehicle = [&](const char* name, bool sensor) {
        nk::Values parts = GameShapes::get(shapes, name);
        double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
        for (const nk::Value& p : parts) {
            nk::TablePtr s = nk::get(p, "shape").asTable();
            for (std::size_t i = 1; i < s->length(); i += 2) {
                double x = s->get(static_cast<double>(i)).asNumber(), y = s->get(static_cast<double>(i + 1)).asNumber();
                xMin = std::min(xMin, x), xMax = std::max(xMax, x), yMin = std::min(yMin, y), yMax = std::max(yMax, y);
            }
        }
        // The position is the negated centre of the box. The scaled player spans x -18 to 16.5 and
        // y -17.25 to 20.75, so it goes to (0.75, -1.75).
        place(name, BodyType::Dynamic, withMass(kPhysicsDensityFactor, parts), sensor, -(xMin + xMax) / 2,
              -(yMin + yMax) / 2);
    };
    vehicle("kPlayer", false);
    for (const char* name : kVehicles) {
        if (std::string(name) != "kPlayer") vehicle(name, true);  // enemies are sensors once under way
    }
    place("wall", BodyType::Static, {square(kMaskWall, kMaskHero | kMaskPickup)}, false);
    place("obstacle", BodyType::Dynamic, {square(kMaskObstacle, kMaskDespawner | kMaskHeroBullet | kMaskHero)}, true);
    place("despawner", BodyType::Static,
          {square(kMaskDespawner, kMaskObstacle | kMaskEnemy | kMaskHeroBullet | kMaskEnemyBullet | kMaskPickup)}, true);
    place("heroBullet", BodyType::Dynamic, {ball(kMaskHeroBullet, kMaskObstacle | kMaskEnemy | kMaskDespawner)}, true);
    place("enemyBullet", BodyType::Dynamic, {ball(kMaskEnemyBullet, kMaskObstacle | kMaskHero | kMaskDespawner)}, true);
    place("pickup", BodyType::Dynamic, {ball(kMaskPickup, kMaskDespawner | kMaskHero | kMaskMagnet)}, true);
    place("magnet", BodyType::Dynamic, {ball(kMaskMagnet, kMaskPickup)}, true);
    runtime.frame(1000.0 / 60);

    // despawner, heroBullet and magnet are absent although they overlap the player: none of their
    // masks holds kMaskHero, and a contact needs both sides to agree.
    EXPECT_EQ(metBy("kPlayer"), (std::set<std::string>{"wall", "obstacle", "enemyBullet", "pickup",
                                                        "kEnemyMinionChopper", "kEnemyChopperSmall", "kEnemyChopperBig",
                                                        "kEnemyJetpack", "kEnemyTank", "kEnemyTower",
                                                        "kEnemyFlyingFortress", "kEnemyMegaChopper", "kEnemyMegaTank"}));
    for (const char* name : kVehicles) {
        if (std::string(name) == "kPlayer") continue;
        // Enemies overlap one another too, yet no other enemy appears here, as their mask 41 lacks
        // their own category 16. The masks of wall, obstacle, enemyBullet, pickup and magnet do
        // not hold kMaskEnemy.
        EXPECT_EQ(metBy(name), (std::set<std::string>{"kPlayer", "heroBullet", "despawner"})) << name;
    }
}

}  // namespace
