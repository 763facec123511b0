// One frame of the real game after a real start-up: level 1 pushed on the
// global stack as PLAY pushes it, the first touch given, the helicopter
// invulnerable with its gun and drones firing, a special weapon held firing
// and three more guns of its kind, so that about 200 bullets fly. The scene
// is kept at about 50 enemies (a mix of jet packs, small choppers, towers and
// tanks, spawned through the waves manager as a wave spawns them) and 300
// coins (swarms as the waves manager lays them), so that enemies, bullets
// and coins spawn and die all the time: killed, collected or taken by the
// despawner. One frame is the runtime's frame (timers, tweens, effects,
// physics) plus the headless drawing of the stage.
//
// The bare peer, timed in the same iteration: the same number of enemies,
// bullets and coins as bodies of a bare Box2D world with a contact listener
// (made and destroyed as the game's come and go), and every image the game
// showed in its last frame drawn with bare SDL calls on a software renderer
// of the same size.
//
// Then the heap allocations of 600 steady frames, by frame slot, and the
// resident memory of the process.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "GameStartup.hpp"
#include "PairedTiming.hpp"

#include "Configs/LevelData.hpp"
#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/Image.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using ContentGame::Game;
using nk::Table;
using nk::Value;

constexpr double kFrame = 1000.0 / 60;
constexpr int kFrames = 600;  // 10 s
constexpr int kEnemies = 50, kCoins = 300, kBullets = 200;
constexpr int kSwarmColumns = 6, kSwarmRows = 4;
constexpr double kScrollTime = 1500;  // the wave's: how fast coins and the battlefield move
constexpr int kExtraGuns = 3;
constexpr double kExtraGunDelay = 30;  // ms between two volleys of each

// What the game shows, as the bare side repeats it.
struct Shown {
    SDL_Texture* texture;  // null: a plain fill
    SDL_Rect source;
    SDL_FRect target;
};
struct Census {
    int enemies = 0, bullets = 0, coins = 0;
};

// ---- the game ----
struct GameScene {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::shared_ptr<Game> game;
    nk::TablePtr enemyMix;
    std::vector<std::shared_ptr<ContentGame::Weapon>> guns;
    Census census;
    long long spawnedEnemies = 0, spawnedCoins = 0;

    GameScene() {
        // Level 1 with one long wave of its own: the scene below is the wave.
        game = bench::startLevelOne(runtime, [](nk::Table& level) {
            level.set("waves", LevelData::waves({{6000000, {"Nothing"}, 0, 200, 300, kScrollTime}}));
        });
        NKNotification::defaultCenter().notify(Value(Table::list({"kInput", "began"})));
        game->player->invulnerable = true;
        game->collectSpecialWeapon("kWeaponLaser", true);
        game->specialWeaponEvent("began");
        // Guns of the player's kind beside its own, so that about 200 bullets fly.
        for (int i = 0; i < kExtraGuns; ++i) {
            auto gun = ContentGame::Weapon::create(
                game->layers->get("bulletLayer").as<nk::Group>(), game->player,
                Value(Table::record({{"assets", "kWeaponMachineGun"}, {"bullet", "kBulletPlayerOrange1"}, {"damage", 1},
                                     {"shootDelay", kExtraGunDelay}, {"bulletType", "player"}})),
                true);
            gun->unsilence();
            gun->gameObject_start();
            guns.push_back(gun);
        }
        enemyMix = Table::record({{"enemyDistribution", Table::record({{"Jetpack", 0.25}, {"ChopperSmall", 0.25},
                                                                        {"Tower", 0.25}, {"Tank", 0.25}})}});
    }
    ~GameScene() { runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationExit, {}}); }

    nk::Group& layer(const char* name) { return *game->layers->get(name).as<nk::Group>(); }

    void count() {
        census = {};
        for (const auto& c : layer("enemyLayer").children()) {
            if (dynamic_cast<ContentGame::Vehicle*>(c.get()) && c->isVisible()) ++census.enemies;
        }
        for (const auto& c : layer("bulletLayer").children()) {
            if (dynamic_cast<ContentGame::Bullet*>(c.get()) && c->isVisible()) ++census.bullets;
        }
        for (const auto& c : layer("itemLayer").children()) {
            if (dynamic_cast<ContentGame::Pickup*>(c.get()) && c->isVisible()) ++census.coins;
        }
    }
    // The waves' part: enemies and coin swarms for what went, a few a frame.
    void replenish() {
        for (int i = 0; i < 2 && census.enemies < kEnemies; ++i, ++census.enemies, ++spawnedEnemies) {
            game->wavesManager->spawnEnemy(enemyMix, false);
        }
        if (census.coins <= kCoins - kSwarmColumns * kSwarmRows) {
            const auto& s = NKScreenDimensions::screen();
            double y = s.screenTop + s.screenHeight * (0.2 + 0.6 * runtime.random());
            ContentGame::Coin::laySwarm([&] { return game->pools->swarmCoin(); }, s.screenRight + 20, y, kSwarmColumns, kSwarmRows, 20,
                                        [&](const std::shared_ptr<ContentGame::Pickup>& coin) {
                                            coin->start({Value(kScrollTime)});
                                            layer("itemLayer").insertAt(1, coin);
                                            ++spawnedCoins;
                                        });
        }
    }
    void step() {
        replenish();
        runtime.frame(kFrame);
        runtime.service<nk::Renderer>().draw();
    }
};

// ---- the same scene, bare ----
struct BareScene : b2ContactListener {
    b2World world{b2Vec2(0, 9.8f)};
    std::vector<b2Body*> bodies[3];  // enemies, bullets, coins
    std::mt19937 rng{5};
    long long contacts = 0;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<const nk::Bitmap*, SDL_Texture*> textures;
    std::vector<Shown> shown;
    double width = 480, height = 320;

    void BeginContact(b2Contact*) override { ++contacts; }

    explicit BareScene(const nk::DisplayMetrics& m) : width(m.pixelWidth), height(m.pixelHeight) {
        world.SetContactListener(this);
        target = SDL_CreateRGBSurfaceWithFormat(0, m.pixelWidth, m.pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        for (auto& b : bodies) b.reserve(1024);
        shown.reserve(4096);
    }
    ~BareScene() {
        for (auto& [bitmap, texture] : textures) SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    static b2Vec2 meters(double x, double y) { return b2Vec2(static_cast<float>(x / 30), static_cast<float>(y / 30)); }

    b2Body* make(int kind) {
        std::uniform_real_distribution<double> uy(20, height - 20);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = meters(kind == 1 ? width / 2 : width + 20, uy(rng));
        def.gravityScale = 0;
        def.fixedRotation = true;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fd;
        b2CircleShape circle;
        b2PolygonShape box;
        if (kind == 0) {
            box.SetAsBox(30 / 30.f, 15 / 30.f);
            fd.shape = &box;
        } else {
            circle.m_radius = (kind == 1 ? 4 : 16) / 30.f;
            fd.shape = &circle;
        }
        fd.isSensor = kind != 0;
        fd.density = 1;
        fd.filter.categoryBits = static_cast<std::uint16_t>(1u << kind);
        fd.filter.maskBits = kind == 0 ? 0x6 : 0x1;
        body->CreateFixture(&fd);
        double speed[] = {-60, rng() % 2 ? 400.0 : -400.0, -100};
        body->SetLinearVelocity(meters(speed[kind], 0));
        return body;
    }
    // As many bodies of each kind as the game has.
    void match(const Census& c) {
        int wanted[] = {c.enemies, c.bullets, c.coins};
        for (int k = 0; k < 3; ++k) {
            while (static_cast<int>(bodies[k].size()) < wanted[k]) bodies[k].push_back(make(k));
            while (static_cast<int>(bodies[k].size()) > wanted[k]) {
                world.DestroyBody(bodies[k].back());
                bodies[k].pop_back();
            }
        }
    }
    void step() {
        world.Step(1.0f / 60, 8, 3);
        for (auto& kind : bodies) {
            for (b2Body* b : kind) {
                double x = b->GetPosition().x * 30.0;
                if (x < -40 || x > width + 40) b->SetTransform(meters(x < 0 ? width + 20 : -20, b->GetPosition().y * 30), 0);
            }
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Shown& s : shown) {
            if (s.texture) {
                SDL_RenderCopyF(renderer, s.texture, &s.source, &s.target);
            } else {
                SDL_SetRenderDrawColor(renderer, 40, 40, 40, 128);
                SDL_RenderFillRectF(renderer, &s.target);
            }
        }
        SDL_RenderFlush(renderer);
    }
    SDL_Texture* textureOf(const nk::Bitmap& bitmap) {
        auto [it, fresh] = textures.try_emplace(&bitmap, nullptr);
        if (fresh) {
            it->second = SDL_CreateTextureFromSurface(renderer, nk::surfaceOf(bitmap));
            SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_BLEND);
        }
        return it->second;
    }
    // A strip of the scenery: copies of its image side by side over the box,
    // as many as the fill's offset and span show (one copy high).
    void tiles(const nk::ImageFill& fill, const nk::Bounds& box, double scale) {
        SDL_Texture* texture = textureOf(*fill.bitmap);
        double spanX = fill.scaleX * box.width(), w = fill.bitmap->width(), h = fill.bitmap->height();
        if (spanX <= 0) return;
        double left = box.xMin + box.width() / 2 + (fill.x - 0.5) * spanX;
        left -= std::ceil((left - box.xMin) / spanX) * spanX;
        for (double x = left; x < box.xMax; x += spanX) {
            double x0 = std::max(x, box.xMin), x1 = std::min(x + spanX, box.xMax);
            SDL_Rect source{static_cast<int>((x0 - x) / spanX * w), 0, std::max(1, static_cast<int>((x1 - x0) / spanX * w)),
                            static_cast<int>(h)};
            shown.push_back({texture, source,
                             {static_cast<float>(x0 * scale), static_cast<float>(box.yMin * scale),
                              static_cast<float>((x1 - x0) * scale), static_cast<float>(box.height() * scale)}});
        }
    }
    // What the game's stage shows now: its images and, as plain fills, its other visible leaves.
    void look(const nk::Group& group, double scale) {
        for (const auto& child : group.children()) {
            if (!child->isVisible() || child->alpha() <= 0) continue;
            if (auto* g = dynamic_cast<const nk::Group*>(child.get())) {
                look(*g, scale);
                continue;
            }
            nk::Bounds b = child->contentBounds();
            if (b.width() <= 0 || b.height() <= 0) continue;
            SDL_FRect to{static_cast<float>(b.xMin * scale), static_cast<float>(b.yMin * scale),
                         static_cast<float>(b.width() * scale), static_cast<float>(b.height() * scale)};
            if (to.x > width || to.y > height || to.x + to.w < 0 || to.y + to.h < 0) continue;
            if (auto* shape = dynamic_cast<const nk::Shape*>(child.get()); shape && shape->imageFill() &&
                                                                          shape->imageFill()->bitmap) {
                tiles(*shape->imageFill(), b, scale);
                continue;
            }
            Shown s{nullptr, {}, to};
            if (auto* image = dynamic_cast<const nk::Image*>(child.get()); image && image->sheet()) {
                s.texture = textureOf(*image->sheet()->bitmap());
                if (const nk::SheetFrame* f = image->sheetFrame()) {
                    s.source = {static_cast<int>(f->x), static_cast<int>(f->y), static_cast<int>(f->width),
                                static_cast<int>(f->height)};
                } else {
                    s.source = {0, 0, static_cast<int>(to.w), static_cast<int>(to.h)};
                }
            }
            shown.push_back(s);
        }
    }
};

struct Figures {
    double ours = 0, bare = 0;
    Census mean;
    double shown = 0;
    long long enemies = 0, coins = 0;
};
Figures gFigures;

void BM_RunFrame(benchmark::State& state) {
    GameScene scene;
    const auto& stage = scene.runtime.service<nk::Stage>();
    BareScene bare(stage.metrics());
    double scale = stage.metrics().pixelWidth / stage.metrics().contentWidth;
    auto mirror = [&] {
        scene.count();
        bare.match(scene.census);
        bare.shown.clear();
        bare.look(scene.runtime.service<nk::Stage>().root(), scale);
    };
    for (int i = 0; i < kFrames; ++i) {  // warm: the scene filled, pools and caches in place
        scene.step();
        mirror();
        bare.step();
    }
    long long enemiesBefore = scene.spawnedEnemies, coinsBefore = scene.spawnedCoins;
    double enemies = 0, bullets = 0, coins = 0, shown = 0;
    bench::PairedTiming timing;
    for (auto _ : state) {
        timing.iteration(state, [&] { scene.step(); }, [&] { bare.step(); });
        mirror();
        enemies += scene.census.enemies;
        bullets += scene.census.bullets;
        coins += scene.census.coins;
        shown += static_cast<double>(bare.shown.size());
    }
    timing.report(state, "bare");
    double n = static_cast<double>(state.iterations());
    state.counters["enemies"] = enemies / n;
    state.counters["bullets"] = bullets / n;
    state.counters["coins"] = coins / n;
    gFigures.ours = state.counters["us"];
    gFigures.bare = state.counters["bare_us"];
    gFigures.mean = {static_cast<int>(enemies / n + 0.5), static_cast<int>(bullets / n + 0.5),
                     static_cast<int>(coins / n + 0.5)};
    gFigures.shown = shown / n;
    gFigures.enemies = scene.spawnedEnemies - enemiesBefore;
    gFigures.coins = scene.spawnedCoins - coinsBefore;
}
BENCHMARK(BM_RunFrame)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The heap allocations and the time of 600 steady frames, by the frame's
// slots: each hook added after start-up runs last in its slot, so what falls
// between two of them is the next slot's (the waves' spawns and the drawing
// are measured apart).
void reportSlots() {
    GameScene scene;
    for (int i = 0; i < kFrames; ++i) {
        scene.count();
        scene.step();
    }
    using Clock = std::chrono::steady_clock;
    constexpr int kSlots = static_cast<int>(nk::FramePhase::Count);
    const char* names[kSlots + 2] = {"events", "timers", "enterFrame", "transitions", "physics", "render hooks",
                                     "the waves' spawns (enemies, coin swarms)", "headless drawing"};
    std::array<long long, kSlots + 2> allocations{};
    std::array<double, kSlots + 2> seconds{};
    testsupport::AllocationWindow window;
    long mark = 0;
    Clock::time_point markTime = Clock::now();
    auto close = [&](int slot) {
        long now = window.count();
        Clock::time_point t = Clock::now();
        if (slot >= 0) {
            allocations[slot] += now - mark;
            seconds[slot] += std::chrono::duration<double>(t - markTime).count();
        }
        mark = now;
        markTime = t;
    };
    for (int p = 0; p < kSlots; ++p) {
        scene.runtime.addFrameHook(static_cast<nk::FramePhase>(p), [&, p](const nk::FrameInfo&) { close(p); });
    }
    for (int i = 0; i < kFrames; ++i) {
        scene.count();
        close(-1);
        scene.replenish();
        close(kSlots);
        scene.runtime.frame(kFrame);
        close(-1);
        scene.runtime.service<nk::Renderer>().draw();
        close(kSlots + 1);
    }
    long long total = 0;
    for (long long a : allocations) total += a;
    std::printf("heap allocations in %d steady frames: %lld, %.1f per frame (target 0); by slot, with the time:\n",
                kFrames, total, static_cast<double>(total) / kFrames);
    for (int p = 0; p < kSlots + 2; ++p) {
        std::printf("  %-42s %8lld allocations  %8.0f us a frame\n", names[p], allocations[p],
                    seconds[p] * 1e6 / kFrames);
    }
}



long residentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gFigures.bare > 0) {
        const Figures& f = gFigures;
        std::printf("a frame of the game: %.0f us, the same scene bare (Box2D, SDL) %.0f us, ratio %.2f (target <= 1.5)\n",
                    f.ours, f.bare, f.ours / f.bare);
        std::printf("  on the average %d enemies, %d bullets, %d coins (asked: %d, %d, %d), %.0f things drawn; "
                    "%lld enemies and %lld coins spawned in %d frames\n",
                    f.mean.enemies, f.mean.bullets, f.mean.coins, kEnemies, kBullets, kCoins, f.shown, f.enemies,
                    f.coins, kFrames);
    }
    reportSlots();
    std::printf("resident memory: %.1f MB now, %.1f MB at the peak (target <= 150 MB)\n", residentKb("VmRSS:") / 1024.0,
                residentKb("VmHWM:") / 1024.0);
    benchmark::Shutdown();
    return 0;
}
