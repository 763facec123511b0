// Ten weapons on the densest patterns fire for 10 s of virtual time into the
// despawner frame (flames end by their own transition): the time per bullet
// fired, building or reusing it, launching it and taking it away, against the
// same bodies made and removed bare through nk::physics::World in the same
// iteration (a sensor frame of the same bands whose contact listener removes
// what it meets, flames removed after their life). Each side also times its
// physics slot, so the work outside the step (build, launch, removal, timers,
// sounds) shows apart from the simulation of the flights. Once with the shots'
// sounds, once with the effects switched off (the headless mixer mixes every
// playing sound each frame). Then the heap allocations per bullet of a steady
// 10 s, after 10 s of warm-up.
//
// The weapons: the mega chopper's two patterns, the mega tank's two, the
// flying fortress, the big chopper's spread, the small chopper, the tower,
// the player's machine gun and flame thrower, each with a period that lets a
// whole shot through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "BenchOptions.hpp"
#include "PairedTiming.hpp"

#include "Constants.hpp"
#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Stage.hpp"
#include "engine/physics/World.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKAudio.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "support/CountingAllocator.hpp"

namespace {

namespace ph = nk::physics;
using ContentGame::Bullet;
using ContentGame::Vehicle;
using ContentGame::Weapon;
using nk::Value;

constexpr double kFrame = 1000.0 / 60;
constexpr int kFrames = 600;  // 10 s

struct Gun {
    const char* vehicle;
    const char* pattern;
    const char* bullet;
    double shootDelay;
    double x, y;
};

const Gun kGuns[] = {
    {"kEnemyMegaChopper", "kWeaponEnemyMegaChopper1", "kBulletEnemy", 3900, 260, 120},
    {"kEnemyMegaChopper", "kWeaponEnemyMegaChopper2", "kBulletEnemy", 2000, 260, 160},
    {"kEnemyMegaTank", "kWeaponEnemyMegaTank1", "kBulletEnemy", 1200, 260, 420},
    {"kEnemyMegaTank", "kWeaponEnemyMegaTank2", "kBulletEnemy", 3900, 260, 400},
    {"kEnemyMinionChopper", "kWeaponEnemyFlyingFortress", "kBulletEnemy", 300, 280, 240},
    {"kEnemyChopperBig", "kWeaponEnemyChopperBig2", "kBulletEnemy", 800, 240, 300},
    {"kEnemyChopperSmall", "kWeaponEnemyChopper", "kBulletEnemy", 300, 220, 200},
    {"kEnemyTower", "kWeaponEnemyTower", "kBulletEnemy", 200, 250, 440},
    {"kPlayer", "kWeaponMachineGun", "kBulletPlayerOrange1", 100, 64, 240},
    {"kPlayer", "kWeaponFlame", "kBulletFlame", 250, 64, 260},
};

// The time a runtime's frames spend in the physics slot (the world's step and
// its contact dispatch): hooks just before it (the last transitions hook) and
// just after it (the first render hook).
struct PhysicsClock {
    std::chrono::steady_clock::time_point began;
    double seconds = 0;
    void attach(nk::Runtime& runtime) {
        runtime.addFrameHook(nk::FramePhase::Transitions, [this](const nk::FrameInfo&) {
            began = std::chrono::steady_clock::now();
        });
        runtime.addFrameHook(nk::FramePhase::Render, [this](const nk::FrameInfo&) {
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        });
    }
};

// One flight as the bare side repeats it.
struct Flight {
    double x, y, vx, vy;
    std::uint16_t category, mask;
    bool flame;
};

// ---- the weapons ----
struct WeaponRun {
    nk::Runtime runtime{bench::runtimeOptions()};
    ph::World& world = runtime.service<ph::World>();
    nk::GroupPtr layer = nk::Group::create();
    std::shared_ptr<ContentGame::Despawner> despawner;
    std::vector<std::shared_ptr<Vehicle>> vehicles;
    std::vector<std::shared_ptr<Weapon>> weapons;
    // The flight number of each bullet at the last look: a new number is a new flight.
    std::vector<std::pair<const Bullet*, double>> seen;
    std::vector<Flight> newFlights;
    long long fired = 0;
    PhysicsClock physics;

    // Without `sounds` the effects are switched off, which leaves out the mixing of the shots' sounds.
    explicit WeaponRun(bool sounds = true) {
        registerModules(runtime.service<nk::ModuleLoader>());
        for (const char* m : {"Constants", "config", "NKConfig", "Configs.ConfigConstants"}) NKRequire::require(m);
        if (!sounds) NKAudio::setEnableSfx(false, true);
        world.start();
        world.setGravity(0, Constants::kGravity);
        nk::place(nullptr, layer);
        despawner = ContentGame::Despawner::create();
        despawner->gameObject_start();
        for (const Gun& g : kGuns) {
            auto v = Vehicle::create(Value(nk::Table::record({{"assets", g.vehicle}})));
            nk::place(nullptr, v);
            v->setPosition(g.x, g.y);
            bool enemy = std::string(g.vehicle) != "kPlayer";
            auto config = nk::Table::record({{"assets", g.pattern}, {"bullet", g.bullet}, {"damage", 1},
                                             {"shootDelay", g.shootDelay}, {"bulletType", enemy ? "enemy" : "player"},
                                             {"reverseDirection", enemy}});
            auto w = Weapon::create(layer, v, Value(config), !enemy);
            w->unsilence();
            w->gameObject_start();
            vehicles.push_back(v);
            weapons.push_back(w);
        }
        seen.reserve(4096);
        newFlights.reserve(4096);
        physics.attach(runtime);
    }
    void step() { runtime.frame(kFrame); }
    // The flights begun since the last look (allocation-free once its lists have room).
    void look() {
        newFlights.clear();
        for (const auto& child : layer->children()) {
            auto* b = dynamic_cast<Bullet*>(child.get());
            if (!b || !b->isVisible()) continue;
            double flight = b->record().get("flight").asNumber(0);
            auto it = std::find_if(seen.begin(), seen.end(), [b](const auto& s) { return s.first == b; });
            if (it != seen.end() && it->second == flight) continue;
            if (it == seen.end()) seen.emplace_back(b, flight);
            else it->second = flight;
            auto v = b->body()->linearVelocity();
            newFlights.push_back({b->x(), b->y(), v.x, v.y, b->categoryBits(), b->maskBits(),
                                  b->assets() == "kBulletFlame"});
            ++fired;
        }
    }
};

// ---- the same bodies, bare ----
struct BareRun {
    nk::Runtime runtime{bench::runtimeOptions()};
    ph::World& world = runtime.service<ph::World>();
    std::shared_ptr<nk::DisplayObject> frame = std::make_shared<nk::DisplayObject>();
    struct Live {
        std::shared_ptr<nk::DisplayObject> object;
        double until;  // for flames: when it goes
    };
    std::vector<Live> flames;
    std::vector<Flight> pending;
    PhysicsClock physics;
    double radiusOf[2] = {4, 8};  // an enemy bullet, a flame (the per-asset radii)
    double playerRadius = 4;

    // The frame's four bands, as the despawner lays them out.
    void setUp(const ContentGame::Despawner& d, double enemyRadius, double flameRadius, double player) {
        radiusOf[0] = enemyRadius;
        radiusOf[1] = flameRadius;
        playerRadius = player;
        world.start();
        world.setGravity(0, Constants::kGravity);
        physics.attach(runtime);
        const double l = d.left, r = d.right, t = d.top, b = d.bot, w = ContentGame::Despawner::kBand;
        std::vector<std::vector<double>> bands = {{l - w, t - w, l, t, l, b, l - w, b + w},
                                                  {l - w, t - w, r + w, t - w, r, t, l, t},
                                                  {r, t, r + w, t - w, r + w, b + w, r, b},
                                                  {l, b, r, b, r + w, b + w, l - w, b + w}};
        std::vector<ph::BodyPart> parts;
        for (auto& corners : bands) {
            ph::BodyPart part;
            part.shape = std::move(corners);
            part.isSensor = true;
            part.filter = {Constants::kMaskDespawner, 244, 0};
            parts.push_back(std::move(part));
        }
        auto body = world.addBody(frame, ph::BodyType::Static, parts);
        body->addCollisionListener([this](const ph::CollisionEvent& e) {
            if (e.phase != ph::CollisionPhase::Began) return;
            if (auto o = e.otherObject()) world.removeBody(*o);
        });
        pending.reserve(4096);
        flames.reserve(1024);
    }
    void launch(const Flight& f) {
        auto o = std::make_shared<nk::DisplayObject>();
        o->setPosition(f.x, f.y);
        ph::BodyPart p;
        bool enemy = f.category == Constants::kMaskEnemyBullet;
        p.radius = f.flame ? radiusOf[1] : (enemy ? radiusOf[0] : playerRadius);
        p.density = Bullet::kDensity;
        p.isSensor = true;
        p.filter = {f.category, f.mask, 0};
        auto body = world.addBody(o, ph::BodyType::Dynamic, std::vector{p});
        body->setGravityScale(0);
        body->setLinearVelocity(f.vx, f.vy);
        if (f.flame) flames.push_back({o, runtime.now() + 400 * Weapon::kDefaultLifeTime});
        else held.push_back(o);
    }
    void step() {
        for (const Flight& f : pending) launch(f);
        pending.clear();
        runtime.frame(kFrame);
        std::erase_if(flames, [this](const Live& l) {
            if (l.until > runtime.now()) return false;
            world.removeBody(*l.object);
            return true;
        });
        std::erase_if(held, [this](const std::shared_ptr<nk::DisplayObject>& o) { return !world.bodyOf(*o); });
    }
    std::vector<std::shared_ptr<nk::DisplayObject>> held;
};

double radius(const char* asset) {
    return NKRequire::require("Configs.ConfigConstants")["bulletHitboxRadii"][asset].asNumber(1);
}

struct Counts {
    double ours = 0, bare = 0;            // us per bullet, whole frames
    double oursFiring = 0, bareFiring = 0;  // us per bullet outside the physics slot
    long long bullets = 0;
};
Counts gCounts[2];  // sounds off, on

void BM_WeaponFire(benchmark::State& state) {
    BareRun bare;  // made first, so the weapons' runtime is the current one
    Counts& counts = gCounts[state.range(0)];
    WeaponRun run(state.range(0) == 1);
    bare.setUp(*run.despawner, radius("kBulletEnemy"), radius("kBulletFlame"), radius("kBulletPlayerOrange1"));
    for (int i = 0; i < kFrames; ++i) {  // warm: pools filled, every flight length seen
        run.step();
        run.look();
        bare.pending = run.newFlights;
        bare.step();
    }
    long long before = run.fired;
    run.physics.seconds = bare.physics.seconds = 0;
    bench::PairedTiming timing;
    for (auto _ : state) {
        timing.iteration(state, [&] { run.step(); }, [&] { bare.step(); });
        run.look();
        bare.pending.assign(run.newFlights.begin(), run.newFlights.end());
    }
    timing.report(state, "bare_world");
    long long bullets = run.fired - before;
    state.counters["bullets"] = static_cast<double>(bullets);
    if (bullets > 0) {
        double perFrame = state.counters["us"], barePerFrame = state.counters["bare_world_us"];
        double frames = static_cast<double>(state.iterations());
        counts.ours = perFrame * frames / static_cast<double>(bullets);
        counts.bare = barePerFrame * frames / static_cast<double>(bullets);
        counts.bullets = bullets;
        double n = static_cast<double>(bullets);
        counts.oursFiring = counts.ours - run.physics.seconds * 1e6 / n;
        counts.bareFiring = counts.bare - bare.physics.seconds * 1e6 / n;
        state.counters["us/bullet"] = counts.ours;
        state.counters["bare_us/bullet"] = counts.bare;
    }
}
BENCHMARK(BM_WeaponFire)->ArgName("sounds")->Arg(1)->Arg(0)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Allocations per bullet of a steady 10 s, after 10 s of warm-up.
std::pair<long long, long long> steadyAllocations() {
    WeaponRun run;
    for (int i = 0; i < kFrames; ++i) {
        run.step();
        run.look();
    }
    long long before = run.fired;
    testsupport::AllocationWindow window;
    for (int i = 0; i < kFrames; ++i) {
        run.step();
        run.look();
    }
    return {window.count(), run.fired - before};
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (int sounds : {1, 0}) {
        const Counts& c = gCounts[sounds];
        if (c.bullets == 0) continue;
        std::printf("%s: %lld bullets in 10 s: %.2f us per bullet fired, bare through the world %.2f us, ratio %.2f "
                    "(target <= 20 us)\n",
                    sounds ? "with the shots' sounds" : "sounds off", c.bullets, c.ours, c.bare, c.ours / c.bare);
        std::printf("  outside the physics step (build, launch, removal, timers%s): %.2f us per bullet, bare %.2f us\n",
                    sounds ? ", sounds" : "", c.oursFiring, c.bareFiring);
    }
    auto [allocations, bullets] = steadyAllocations();
    std::printf("heap allocations in a steady 10 s: %lld for %lld bullets, %.2f per bullet (target 0)\n", allocations,
                bullets, bullets > 0 ? static_cast<double>(allocations) / static_cast<double>(bullets) : 0.0);
    benchmark::Shutdown();
    return 0;
}
