// A run-like world (walls, the player, 50 enemies, 200 bullets, 300 coins,
// all but the walls and the player sensors) stepped with collision dispatch
// to listeners on every body, against the same world driven by bare Box2D
// calls in the same iteration. Prints the time per step of both, the median
// of the repetitions' ratios and the heap allocations of a steady-state step
// of the physics layer.
//
// Then the battlefield's own contact handling: 50 enemy vehicles crossed by
// 200 sensor bullets, every contact going through the vehicles' contact
// memories (and, the first time, their 0 ms effect timers), against bare
// Box2D with a contact listener over the same world, in the same iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include <box2d/box2d.h>

#include "PairedTiming.hpp"

#include "Constants.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "assets/ScreenGame/GameShapes.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "modules/Modules.hpp"
#include "support/CountingAllocator.hpp"
#include "nkquarnlibrary/NKGeometryAndPhysics.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

using namespace Constants;
namespace ph = nk::physics;

// The field is 380 - (-60) = 440 units wide and 480 high. BareRun repeats the width as literals in
// its wall boxes (half-width 220, centre 160), so a change here must be made there too.
constexpr int kEnemies = 50, kBullets = 200, kCoins = 300;
constexpr double kLeft = -60, kRight = 380, kTop = 0, kBottom = 480;

// Where everything starts and how it moves: the same for both worlds.
struct Mover {
    // Position and speed are in content units, with vx in units per second. The bare worlds divide
    // all of them by 30 on the way into Box2D.
    double x, y, vx;
    double radius;  // 0: the enemy outline
    std::uint16_t category, mask;
};

// The fixed seed makes every call return the same list, so LayerRun and BareRun start from
// identical positions. One generator feeds all three loops in turn, so a changed count or order
// shifts every later position.
std::vector<Mover> runMovers() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(kLeft, kRight), uy(40, 440);
    std::vector<Mover> m;
    // Box2D pairs two fixtures of group 0 only when each one's mask admits the other's category.
    // That is why the enemy mask names kMaskHeroBullet and the bullet mask below names kMaskEnemy;
    // dropping either one ends those contacts.
    for (int i = 0; i < kEnemies; ++i) m.push_back({ux(rng), uy(rng), -40, 0, kMaskEnemy, kMaskDespawner | kMaskHero | kMaskHeroBullet});
    for (int i = 0; i < kBullets; ++i) m.push_back({ux(rng), uy(rng), 400, 4, kMaskHeroBullet, kMaskObstacle | kMaskEnemy | kMaskDespawner});
    for (int i = 0; i < kCoins; ++i) m.push_back({ux(rng), uy(rng), -60, 16, kMaskPickup, kMaskDespawner | kMaskHero | kMaskMagnet});
    return m;
}

// Objects leaving one side come back on the other, so the world stays full.
double wrapped(double x) { return x < kLeft ? kRight : (x > kRight ? kLeft : x); }

// ---- through the physics layer ----
struct LayerRun {
    // Declared first because the world reference below is taken from it, and members are
    // initialised in order of declaration. It is also destroyed last, after the objects in movers
    // and layer are released.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    ph::World& world = runtime.service<ph::World>();
    std::shared_ptr<nk::Group> layer = nk::Group::create();
    std::vector<nk::DisplayObjectPtr> movers;
    // Counts listener calls in the Began phase, not contacts. Every body here has a listener of
    // its own, so this need not equal BareRun's count, which rises once per Box2D contact.
    long long began = 0;

    LayerRun() {
        world.start();
        world.setGravity(0, kGravity);
        nk::TablePtr shapes = GameShapes::physicsData(0.25);
        auto vehicle = [&](const char* name) {
            NKGeometryAndPhysics::Parts parts;
            for (const nk::Value& p : GameShapes::get(shapes, name)) parts.push_back(p.asTable());
            nk::Values out;
            for (auto& p : NKGeometryAndPhysics::setBodyMass(kPhysicsDensityFactor, parts)) out.push_back(p);
            return out;
        };
        auto listen = [&](ph::Body& b) {
            // The comparison is evaluated first and adds 1 or 0. The listener captures this, so a
            // LayerRun must stay at its address while its bodies live.
            b.addCollisionListener([this](const ph::CollisionEvent& e) { began += e.phase == ph::CollisionPhase::Began; });
        };
        auto walls = nk::DisplayObjectPtr(std::make_shared<nk::DisplayObject>());
        layer->insert(walls);
        ph::BodyPart top, bottom;
        // Four x, y pairs, a box 100 units thick whose inner edge lies exactly on kTop. The walls
        // object is given no position, so the numbers serve directly as places in the field.
        top.shape = {kLeft, kTop - 100, kRight, kTop - 100, kRight, kTop, kLeft, kTop};
        bottom.shape = {kLeft, kBottom, kRight, kBottom, kRight, kBottom + 100, kLeft, kBottom + 100};
        top.filter = bottom.filter = {kMaskWall, kMaskHero | kMaskPickup, 0};
        listen(*world.addBody(walls, ph::BodyType::Static, std::vector{top, bottom}));

        auto player = nk::DisplayObjectPtr(std::make_shared<nk::DisplayObject>());
        player->setPosition(80, 240);
        layer->insert(player);
        auto playerBody = world.addBody(player, ph::BodyType::Dynamic, vehicle("kPlayer"));
        playerBody->setFixedRotation(true);
        listen(*playerBody);
        // The player keeps its gravity, unlike the movers below, so without this joint it would
        // fall from its start at (80, 240).
        world.newTouchJoint(*playerBody, 80, 240);  // hovers at its place

        // Built once and handed to each of the 50 enemy bodies, so the mass calculation is not
        // repeated per enemy.
        nk::Values enemy = vehicle("kEnemyChopperSmall");
        for (const Mover& m : runMovers()) {
            auto o = nk::DisplayObjectPtr(std::make_shared<nk::DisplayObject>());
            o->setPosition(m.x, m.y);
            layer->insert(o);
            std::shared_ptr<ph::Body> body;
            if (m.radius > 0) {
                ph::BodyPart p;
                p.radius = m.radius;
                p.density = 1e-9;
                p.filter = {m.category, m.mask, 0};
                body = world.addBody(o, ph::BodyType::Dynamic, std::vector{p});
            } else {
                body = world.addBody(o, ph::BodyType::Dynamic, enemy);
                body->setFixedRotation(true);
            }
            // Sensors report contacts but are not pushed by them, so the movers keep their speed
            // and course and the traffic stays the same however long the run lasts.
            body->setSensor(true);
            // The world's gravity is on for the player's sake; without a scale of 0 the movers
            // would drop out of the field.
            body->setGravityScale(0);
            body->setLinearVelocity(m.vx, 0);
            listen(*body);
            movers.push_back(o);
        }
    }
    void step() {
        // The timed work is a whole runtime frame of about 16.67 ms, whereas BareRun calls only
        // the Box2D step and copies the positions.
        runtime.frame(1000.0 / 60);
        for (auto& o : movers) {
            // The position is written only when the object has left the field, so the usual step
            // costs a read per mover and no write.
            if (double x = wrapped(o->x()); x != o->x()) o->setX(x);
        }
    }
};

// ---- the same with bare Box2D calls ----
struct BareRun : b2ContactListener {
    // Gravity goes in unscaled, the same number LayerRun passes to its world, while positions and
    // speeds are divided by 30.
    b2World world{b2Vec2(0, static_cast<float>(kGravity))};
    std::vector<b2Body*> movers;
    std::vector<std::pair<double, double>> drawn;  // where each body is shown
    // The player followed by the movers, matched index by index with drawn. The walls and the
    // joint's ground body are left out because they do not move. The world owns the bodies; these
    // pointers are valid only while it lives.
    std::vector<b2Body*> all;
    long long began = 0;

    // Box2D calls this from inside Step, where bodies may not be created, destroyed or moved.
    // Pairs rejected by their filters do not get here.
    void BeginContact(b2Contact*) override { ++began; }

    // Converts at 30 units to the metre, so (80, 240) becomes (2.667, 8). It serves for speeds as
    // well: 400 units a second becomes 13.33 metres a second.
    static b2Vec2 m(double x, double y) { return b2Vec2(static_cast<float>(x / 30), static_cast<float>(y / 30)); }

    BareRun() {
        // The world keeps this raw pointer, so the object must not be copied or moved afterwards.
        world.SetContactListener(this);
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        nk::TablePtr shapes = GameShapes::physicsData(0.25);
        auto polygon = [](const nk::TablePtr& shape, b2PolygonShape& out) {
            // Box2D polygons hold at most 8 vertices by default, so an outline may list no more
            // than 16 numbers.
            b2Vec2 v[8];
            int n = static_cast<int>(shape->length() / 2);
            for (int i = 0; i < n; ++i) {
                // The shape table counts from 1 with x and y alternating: point 0 is read from
                // keys 1 and 2, point 1 from keys 3 and 4.
                v[i] = m(shape->get(2.0 * i + 1).asNumber(), shape->get(2.0 * i + 2).asNumber());
            }
            out.Set(v, n);
        };
        auto fixture = [](b2Body* b, const b2Shape& s, float density, std::uint16_t cat, std::uint16_t mask, bool sensor) {
            b2FixtureDef fd;
            // CreateFixture clones the shape, so callers may pass one that lives on the stack or
            // reuse it for many bodies.
            fd.shape = &s;
            fd.density = density;
            fd.isSensor = sensor;
            fd.filter.categoryBits = cat;
            fd.filter.maskBits = mask;
            b->CreateFixture(&fd);
        };
        b2BodyDef wallDef;
        b2Body* walls = world.CreateBody(&wallDef);
        b2PolygonShape top, bottom;
        // SetAsBox takes half-extents and a centre: 220 around x = 160 spans -60 to 380, and 50
        // around y = -50 spans -100 to 0, the same box as LayerRun's top wall.
        top.SetAsBox(220 / 30.f, 50 / 30.f, m(160, kTop - 50), 0);
        bottom.SetAsBox(220 / 30.f, 50 / 30.f, m(160, kBottom + 50), 0);
        fixture(walls, top, 1, kMaskWall, kMaskHero | kMaskPickup, false);
        fixture(walls, bottom, 1, kMaskWall, kMaskHero | kMaskPickup, false);

        b2BodyDef playerDef;
        playerDef.type = b2_dynamicBody;
        playerDef.position = m(80, 240);
        playerDef.fixedRotation = true;
        b2Body* player = world.CreateBody(&playerDef);
        b2PolygonShape playerShape;
        polygon(nk::get(GameShapes::get(shapes, "kPlayer")[0], "shape").asTable(), playerShape);
        fixture(player, playerShape, 1, kMaskHero, 214, false);
        b2BodyDef groundDef;
        b2MouseJointDef hover;
        // A mouse joint needs a second body to be anchored to; a default definition gives a static
        // one without fixtures, which collides with nothing.
        hover.bodyA = world.CreateBody(&groundDef);
        hover.bodyB = player;
        hover.target = m(80, 240);
        // The force limit and the stiffness below both depend on the player's mass, which comes
        // from its fixture. The fixture must therefore be created before the joint is set up.
        hover.maxForce = 1000 * player->GetMass();
        b2LinearStiffness(hover.stiffness, hover.damping, 5, 0.7f, hover.bodyA, player);
        world.CreateJoint(&hover);
        all.push_back(player);

        b2PolygonShape enemyShape;
        polygon(nk::get(GameShapes::get(shapes, "kEnemyChopperSmall")[0], "shape").asTable(), enemyShape);
        for (const Mover& mv : runMovers()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = m(mv.x, mv.y);
            def.gravityScale = 0;
            def.fixedRotation = mv.radius == 0;
            b2Body* b = world.CreateBody(&def);
            if (mv.radius > 0) {
                b2CircleShape c;
                c.m_radius = static_cast<float>(mv.radius / 30);
                fixture(b, c, 1e-9f, mv.category, mv.mask, true);
            } else {
                fixture(b, enemyShape, 1, mv.category, mv.mask, true);
            }
            b->SetLinearVelocity(m(mv.vx, 0));
            movers.push_back(b);
            all.push_back(b);
        }
        // Sized once all bodies are known, so the steps only overwrite entries and never allocate
        // here.
        drawn.resize(all.size());
    }
    void step() {
        world.Step(1.0f / 60, 8, 3);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const b2Vec2& p = all[i]->GetPosition();
            // Reads every position back in content units, so that this side also pays for handing
            // the results to a drawing.
            drawn[i] = {p.x * 30.0, p.y * 30.0};
        }
        for (b2Body* b : movers) {
            double x = b->GetPosition().x * 30.0;
            // The height is multiplied by 30 because m divides it again. SetTransform leaves the
            // velocity alone, so the body runs on from the other edge, and it must be called
            // outside Step.
            if (double w = wrapped(x); w != x) b->SetTransform(m(w, b->GetPosition().y * 30.0), 0);
        }
    }
};

// Both worlds step in the same iteration, so they meet the same machine load.
void BM_PhysicsStep(benchmark::State& state) {
    LayerRun layer;
    BareRun bare;
    // Two seconds of simulated time, in which a bullet covers 800 units, nearly two widths of the
    // field.
    for (int i = 0; i < 120; ++i) {  // warm: contacts and pools in place
        layer.step();
        bare.step();
    }
    bench::PairedTiming timing;
    for (auto _ : state) timing.iteration(state, [&] { layer.step(); }, [&] { bare.step(); });
    timing.report(state, "bare_box2d");
    state.counters["began/step"] = benchmark::Counter(static_cast<double>(layer.began), benchmark::Counter::kAvgIterations);
    state.counters["bare_began/step"] = benchmark::Counter(static_cast<double>(bare.began), benchmark::Counter::kAvgIterations);
}
// Manual time makes the library report what the paired timing sets instead of the whole loop. The
// five repetitions supply the ratios whose median main prints.
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Repetitions(5)->Unit(benchmark::kMicrosecond);

// ---- the battlefield: enemy vehicles and bullets ----
constexpr int kVehicles = 50, kVehicleBullets = 200;

// Works like runMovers with another seed and no coins. VehicleRun and BareVehicleRun both call it
// and so get the same list.
std::vector<Mover> battleMovers() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(kLeft, kRight), uy(40, 440);
    std::vector<Mover> m;
    for (int i = 0; i < kVehicles; ++i) m.push_back({ux(rng), uy(rng), -40, 0, kMaskEnemy, 41});
    for (int i = 0; i < kVehicleBullets; ++i) m.push_back({ux(rng), uy(rng), 400, 4, kMaskHeroBullet, kMaskEnemy});
    return m;
}

struct VehicleRun {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    ph::World& world = runtime.service<ph::World>();
    std::vector<nk::DisplayObjectPtr> movers;

    VehicleRun() {
        // Registration comes before the require calls below, which ask for modules by name, and
        // before any vehicle is created.
        registerModules(runtime.service<nk::ModuleLoader>());
        for (const char* m : {"Constants", "config", "NKConfig", "Configs.ConfigConstants"}) NKRequire::require(m);
        world.start();
        world.setGravity(0, kGravity);
        // The huge hit points, together with bullets whose damage is 0, keep the vehicles alive,
        // so the number of bodies does not shrink during the run.
        auto enemy = nk::Table::record({{"assets", "kEnemyChopperSmall"}, {"normalHp", 1e12}});
        for (const Mover& m : battleMovers()) {
            std::shared_ptr<ph::Body> body;
            if (m.radius == 0) {
                auto v = ContentGame::Vehicle::create(nk::Value(enemy));
                nk::place(nullptr, v);
                v->setPosition(m.x, m.y);
                // The vehicle is started before its body is asked for, since the speed set at the
                // end of the loop goes to that body.
                v->gameObject_start();
                body = v->body();
                movers.push_back(v);
            } else {
                // The bullets are plain display objects with bodyId and damage in their records,
                // not the game's own bullet class, so what is measured is the vehicles' side of a
                // hit.
                auto o = nk::place(nullptr, std::make_shared<nk::DisplayObject>());
                o->setPosition(m.x, m.y);
                o->record().set("bodyId", "kBodyBullet");
                o->record().set("damage", 0);
                ph::BodyPart p;
                p.radius = m.radius;
                p.density = 1e-9;
                p.isSensor = true;
                p.filter = {m.category, m.mask, 0};
                body = world.addBody(o, ph::BodyType::Dynamic, std::vector{p});
                body->setGravityScale(0);
                movers.push_back(o);
            }
            body->setLinearVelocity(m.vx, 0);
        }
    }
    void step() {
        runtime.frame(1000.0 / 60);
        for (auto& o : movers) {
            if (double x = wrapped(o->x()); x != o->x()) o->setX(x);
        }
    }
};

struct BareVehicleRun : b2ContactListener {
    b2World world{b2Vec2(0, static_cast<float>(kGravity))};
    std::vector<b2Body*> movers;
    long long began = 0;
    // Counts one per pair of fixtures. A bullet that crosses two parts of the same vehicle is
    // therefore counted twice.
    void BeginContact(b2Contact*) override { ++began; }

    BareVehicleRun() {
        world.SetContactListener(this);
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        nk::TablePtr shapes = GameShapes::physicsData(0.25);
        nk::Values enemy = GameShapes::get(shapes, "kEnemyChopperSmall");
        for (const Mover& mv : battleMovers()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = BareRun::m(mv.x, mv.y);
            def.gravityScale = 0;
            // Set for bullets as well, so every angle stays 0 and the wrap in step can pass 0
            // without turning anything.
            def.fixedRotation = true;
            b2Body* b = world.CreateBody(&def);
            auto add = [&](const b2Shape& shape, bool sensor) {
                b2FixtureDef fd;
                fd.shape = &shape;
                fd.density = 1;
                fd.isSensor = sensor;
                fd.filter.categoryBits = mv.category;
                fd.filter.maskBits = mv.mask;
                b->CreateFixture(&fd);
            };
            if (mv.radius > 0) {
                b2CircleShape c;
                c.m_radius = static_cast<float>(mv.radius / 30);
                add(c, true);
            } else {
                // Every part of the outline becomes a fixture of the one body, while BareRun takes
                // only the first part.
                for (const nk::Value& part : enemy) {
                    nk::Value shape = nk::get(part, "shape");
                    b2Vec2 v[8];
                    int n = static_cast<int>(shape.asTable()->length() / 2);
                    for (int i = 0; i < n; ++i)
                        v[i] = BareRun::m(shape[2.0 * i + 1].asNumber(), shape[2.0 * i + 2].asNumber());
                    b2PolygonShape poly;
                    poly.Set(v, n);
                    // The vehicle's parts are solid, but a contact is a sensor contact as soon as
                    // one of its two fixtures is a sensor, so the bullets still pass through
                    // without a push.
                    add(poly, false);
                }
            }
            b->SetLinearVelocity(BareRun::m(mv.vx, 0));
            movers.push_back(b);
        }
    }
    void step() {
        world.Step(1.0f / 60, 8, 3);
        for (b2Body* b : movers) {
            double x = b->GetPosition().x * 30.0;
            if (double w = wrapped(x); w != x) b->SetTransform(BareRun::m(w, b->GetPosition().y * 30.0), 0);
        }
    }
};


void BM_VehicleContactsStep(benchmark::State& state) {
    VehicleRun run;
    BareVehicleRun bare;
    // Warm: every bullet has met the vehicles it crosses, and their first effects have run.
    for (int i = 0; i < 600; ++i) {
        run.step();
        bare.step();
    }
    bench::PairedTiming timing;
    for (auto _ : state) timing.iteration(state, [&] { run.step(); }, [&] { bare.step(); });
    timing.report(state, "bare_box2d");
}
// No repetitions are asked for, so by default there is a single ratio and no median to take.
BENCHMARK(BM_VehicleContactsStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The ratio of each repetition, or the median the library aggregated when
// only aggregates are reported.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::vector<double> ratios;
    // Zero stands for no aggregate seen, which makes median() fall back on the collected ratios.
    double aggregatedMedian = 0;
    double vehicleRatio = 0;
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints the usual console table; without this call the results would be
        // collected but not shown.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto ratio = r.counters.find("ratio");
            if (ratio == r.counters.end()) continue;
            if (r.benchmark_name().find("VehicleContacts") != std::string::npos) {
                if (r.run_type == Run::RT_Iteration) vehicleRatio = ratio->second.value;
                // Keeps the vehicle figures out of ratios, where they would distort the median of
                // the physics step.
                continue;
            }
            if (r.run_type == Run::RT_Iteration) ratios.push_back(ratio->second.value);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") aggregatedMedian = ratio->second.value;
        }
    }
    // With five ratios 1.3, 1.1, 1.2, 1.15 and 1.25 the sorted middle, index 2, is 1.2. With four,
    // 1.0, 1.1, 1.2 and 1.4, it is the mean of indices 1 and 2, 1.15. Without any data it returns
    // 0, which main takes as nothing to print.
    double median() {
        if (aggregatedMedian > 0) return aggregatedMedian;
        if (ratios.empty()) return 0;
        std::sort(ratios.begin(), ratios.end());
        std::size_t n = ratios.size();
        return n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    }
};

// Builds a world of its own and lets its pools and containers grow for 600 steps before the window
// opens. The count is read before the world is destroyed, so neither set-up nor teardown enters
// it. The result is the total of 600 steps, not a figure per step.
template <class Run>
long long steadyStateAllocations() {
    Run run;
    for (int i = 0; i < 600; ++i) run.step();
    testsupport::AllocationWindow window;
    for (int i = 0; i < 600; ++i) run.step();
    return window.count();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A command-line filter can leave this benchmark out; the ratio is then 0 and the line is
    // omitted.
    if (double ratio = reporter.median(); ratio > 0) {
        std::printf("physics layer against bare Box2D, median ratio of the repetitions: %.3f (target <= 1.2)\n", ratio);
    }
    if (reporter.vehicleRatio > 0) {
        std::printf("vehicle contacts against bare Box2D, ratio: %.3f (target <= 1.3)\n", reporter.vehicleRatio);
    }
    // The allocation counts run after the benchmarks and whatever the filter selected, each with a
    // fresh world that is gone before the next one is built.
    std::printf("heap allocations in 600 steady-state steps of the physics layer: %lld\n",
                steadyStateAllocations<LayerRun>());
    std::printf("heap allocations in 600 steady-state steps of the battlefield: %lld\n",
                steadyStateAllocations<VehicleRun>());
    benchmark::Shutdown();
    return 0;
}
