// Who meets whom in a run, over the real builders of every kind of body: each
// pair is put on one point and either meets or does not, as the filters of the
// run's table say (the constants alone are checked in CollisionCategoriesTest).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Constants.hpp"
#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/PlayerNormalController.hpp"
#include "Screens/ContentGame/PlayerVehicle.hpp"
#include "nkquarnlibrary/NKParticleLoader.hpp"
#include "src/Screens/ContentGame/RunFixture.hpp"

namespace {

using namespace ContentGame;
using namespace Constants;
using nk::Value;
namespace physics = nk::physics;

// What a builder leaves on the point: the body that stands for its kind and
// everything to take away afterwards.
struct Built {
    // The body whose contacts meet() listens to; the test asserts that it is not null before use.
    std::shared_ptr<physics::Body> body;
    // Taken off the display after each pair, so whatever a builder puts there must be listed here.
    std::vector<nk::DisplayObjectPtr> objects;
    // Held only to stay alive as long as the Built does; the clean-up does not touch these.
    std::vector<std::shared_ptr<nk::Object>> keep;
};

// build runs afresh for each side of each pair, so a kind can also be tried against a second body
// of its own.
struct Kind {
    // More than a label: the test knows the static bodies by the names "despawner" and "wall", so
    // renaming either changes what is expected.
    const char* name;
    // The masks are written out by hand rather than read from the built bodies, so a builder whose
    // filter changes fails the test.
    std::uint16_t category, mask;  // as the run's table gives them
    std::function<Built(runtest::RunFixture&, nk::Point)> build;
};

class RunCollisionTable : public runtest::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        // Without gravity the bodies stay on the shared point instead of falling away during the
        // steps.
        world().setGravity(0, 0);
    }
    // Whether the two bodies report a contact with each other within a few steps.
    bool meet(const Built& a, const Built& b) {
        bool met = false;
        // Only the start of a contact with this very peer counts. Other bodies may share the
        // point, such as the vehicle that carries a magnet, and their contacts must not pass for
        // the pair's.
        auto listen = [&](const Built& self, const Built& other) {
            return self.body->addCollisionListener([&met, peer = other.body.get()](const physics::CollisionEvent& e) {
                if (e.phase == physics::CollisionPhase::Began && e.other.get() == peer) met = true;
            });
        };
        // Both bodies are listened to, so a contact reported to either one is enough.
        auto la = listen(a, b), lb = listen(b, a);
        step(3);
        // The listeners hold a reference to the local met, so they have to go before this method
        // returns.
        a.body->removeCollisionListener(la);
        b.body->removeCollisionListener(lb);
        return met;
    }
};

std::shared_ptr<Vehicle> vehicleAt(runtest::RunFixture&, nk::Point p, nk::TablePtr config, const nk::TablePtr& layers) {
    auto v = Vehicle::create(Value(config), layers);
    nk::place(nullptr, v);
    v->setPosition(p.x, p.y);
    v->gameObject_start();
    return v;
}

std::vector<Kind> kinds(const nk::TablePtr& layers) {
    const auto& s = NKScreenDimensions::screen();
    // Makes a builder for one bullet type: the outer lambda fixes the type, the inner one builds
    // at the point it is given.
    auto bullet = [](const char* type) {
        return [type](runtest::RunFixture&, nk::Point p) {
            auto b = Bullet::create(Value(nk::Table::record({{"bulletType", type}, {"bulletTargetsMask", kMaskObstacle}})));
            nk::place(nullptr, b);
            b->setPosition(p.x, p.y);
            b->gameObject_start(1);
            return Built{b->body(), {b}, {}};
        };
    };
    auto player = nk::Table::record({{"assets", "kPlayer"}, {"normalHp", 10}});
    return {
        {"despawner", kMaskDespawner, 244, [&s](runtest::RunFixture&, nk::Point p) {
             auto d = Despawner::create();
             // d->left - kBand / 2 is the middle of the left band. With left at -100 and a band of
             // 40 that is -120, so for a point at x 240 the despawner moves by 360 and the band's
             // middle lands on 240.
             d->setPosition(p.x - (d->left - Despawner::kBand / 2), p.y - s.centerY);  // its left band on the point
             d->gameObject_start();
             return Built{d->body(), {d}, {}};
         }},
        {"wall", kMaskWall, 136, [&s](runtest::RunFixture&, nk::Point p) {
             auto w = Wall::create();
             // The top strip's middle lies half its thickness above the screen. With screenTop 0
             // and a thickness of 20 it is at -10, so the wall moves down by p.y + 10. Sideways,
             // the point falls on what was 40 right of the screen's left edge.
             w->setPosition(p.x - (s.screenLeft + 40), p.y - (s.screenTop - Wall::kThickness / 2));  // its top strip
             w->gameObject_start();
             return Built{w->body(), {w}, {}};
         }},
        {"obstacle", kMaskObstacle, 41, [&s](runtest::RunFixture&, nk::Point p) {
             // A standing column with a gap of 150, given neither despawner nor background.
             auto o = Obstacle::create({150, nullptr, nullptr, false});
             // The spot 30 above the screen's bottom is brought to the point: with the bottom at
             // 320 and p.y at 160 the column moves by -130.
             o->setPosition(p.x, p.y - (s.screenBottom - 30));  // its base on the point
             o->gameObject_start();
             return Built{o->body(), {o}, {}};
         }},
        {"player", kMaskHero, 214, [player, layers](runtest::RunFixture& f, nk::Point p) {
             auto v = vehicleAt(f, p, player, layers);
             return Built{v->body(), {v}, {}};
         }},
        {"enemy", kMaskEnemy, 41, [layers](runtest::RunFixture& f, nk::Point p) {
             auto v = vehicleAt(f, p, nk::Table::record({{"assets", "kEnemyJetpack"}, {"hasLifeBar", true}}), layers);
             return Built{v->body(), {v}, {}};
         }},
        {"heroBullet", kMaskHeroBullet, 21, bullet("player")},
        {"enemyBullet", kMaskEnemyBullet, 13, bullet("enemy")},
        {"pickup", kMaskPickup, 265, [](runtest::RunFixture&, nk::Point p) {
             auto c = Coin::create();
             nk::place(nullptr, c);
             c->setPosition(p.x, p.y);
             c->start({});
             return Built{c->body(), {c}, {}};
         }},
        {"magnet", kMaskMagnet, 128, [layers](runtest::RunFixture& f, nk::Point p) {
             auto config = nk::Table::record({{"assets", "kPlayer"}, {"normalHp", 10}, {"magnetRadius", 10}});
             auto v = vehicleAt(f, p, config, layers);
             auto magnet = v->magnet();
             // The magnet is an object apart from its vehicle, so its body is looked up in the
             // physics world by that object.
             return Built{nk::rt().service<physics::World>().bodyOf(*magnet), {v, magnet}, {}};
         }},
        {"scoreBanner", kMaskNoCollision, 0, [player, layers](runtest::RunFixture& f, nk::Point p) {
             auto v = vehicleAt(f, {p.x - PlayerNormalController::kBannerOffsetX, p.y}, player, layers);
             // The vehicle already stands kBannerOffsetX left of the point. Its centre offsets are
             // taken off as well, which has to wait until it is built because they come from its
             // config; a missing offset counts as 0.
             v->setPosition(v->x() - v->config()->get("centerOffsets")["x"].asNumber(0),
                            v->y() - v->config()->get("centerOffsets")["y"].asNumber(0));
             auto controller = PlayerNormalController::create(v, nk::Table::make());
             PlayerVehicle::setController(*v, controller);
             controller->start();
             auto banner = controller->score2xBanner();
             // The controller goes into keep because it is not a display object to remove.
             return Built{nk::rt().service<physics::World>().bodyOf(*banner), {v, banner}, {controller}};
         }},
        {"layerGroup", 1, 0xFFFF, [layers](runtest::RunFixture& f, nk::Point p) {
             auto v = vehicleAt(f, p, nk::Table::record({{"assets", "kEnemyFlyingFortress"}}), layers);
             // The group is placed after the hull has moved, so the hull's own body cannot be what
             // the other kind touches.
             v->setPosition(p.x + 400, p.y);  // the hull away; one layer group on the point
             auto group = v->layers().at(0);
             group->setPosition(p.x, p.y);
             return Built{nk::rt().service<physics::World>().bodyOf(*group), {v, group}, {}};
         }},
    };
}

TEST_F(RunCollisionTable, EveryPairOfBodiesMeetsExactlyWhenEachCategoryIsInTheOthersMask) {
    const nk::Point point{screen().centerX, screen().centerY};
    auto all = kinds(layers);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Starting j at i tries each pair once and includes a kind against itself: eleven kinds
        // give 66 pairs.
        for (std::size_t j = i; j < all.size(); ++j) {
            const Kind& a = all[i];
            const Kind& b = all[j];
            // Both directions have to agree. A hero bullet's mask 21 contains the layer group's
            // category 1 and the group's 0xFFFF contains the bullet's, so they meet; the magnet's
            // mask 128 lacks 1, so magnet and group do not.
            bool expected = (a.category & b.mask) && (b.category & a.mask);
            // Static bodies never meet each other.
            if (std::string(a.name) == "despawner" || std::string(a.name) == "wall")
                if (std::string(b.name) == "despawner" || std::string(b.name) == "wall") expected = false;
            Built x = a.build(*this, point);
            Built y = b.build(*this, point);
            // meet() uses both bodies without checking them, so a missing one ends the test here.
            ASSERT_TRUE(x.body && y.body) << a.name << " " << b.name;
            EXPECT_EQ(meet(x, y), expected) << a.name << " and " << b.name;
            for (auto* built : {&x, &y})
                for (const auto& o : built->objects)
                    if (!o->removed()) o->removeSelf();
            // Runs the world once with this pair removed, before the next pair is built on the
            // same point.
            step();
        }
    }
}

}  // namespace
