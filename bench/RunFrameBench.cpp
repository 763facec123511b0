// One frame of the real game after a real start-up: level 1 pushed on the
// global stack as PLAY pushes it, the first touch given, the helicopter
// invulnerable with its gun and drones firing, a special weapon held firing
// and three more guns of its kind, so that about 200 bullets fly. The scene
// is kept at about 50 enemies (a mix of jet packs, small choppers, towers and
// tanks, spawned through the waves manager as a wave spawns them) and 300
// coins (swarms as the waves manager lays them), so that enemies, bullets
// and coins spawn and die all the time: killed, collected or taken by the
// despawner. One frame is the runtime's frame (timers, tweens, effects,
// physics) plus the headless drawing of the stage. The scene is timed as it
// is and at twice its size (enemies, coins, guns).
//
// The bare peer, timed in the same iteration: every body of the game's world
// as a body of a bare Box2D world with the same parts, sensors, categories and
// masks (so exactly the pairs the game tests meet), made and destroyed as the
// game's come and go and moved where the game moved its objects, stepped with
// a contact listener; and the SDL calls of the game's last drawing (blits,
// flipped blits, the geometry of rotated images, particles and fills, clips and
// texture states), recorded through a canvas and made again on a software
// renderer of the same size.
//
// Then the heap allocations of 600 steady frames, by frame slot, and the
// resident memory of the process.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <box2d/box2d.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "GameStartup.hpp"
#include "BenchOptions.hpp"
#include "PairedTiming.hpp"

#include "Configs/LevelData.hpp"
#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Game.hpp"
#include "Screens/ContentGame/Pickup.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/WavesManager.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/Group.hpp"
#include "engine/display/SdlBitmap.hpp"
#include "engine/physics/World.hpp"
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

struct Census {
    int enemies = 0, bullets = 0, coins = 0;
};

// ---- the game ----
struct GameScene {
    nk::Runtime runtime{bench::runtimeOptions()};
    std::shared_ptr<Game> game;
    nk::TablePtr enemyMix;
    std::vector<std::shared_ptr<ContentGame::Weapon>> guns;
    Census census;
    long long spawnedEnemies = 0, spawnedCoins = 0;
    int size;  // the scene's scale: its enemies, coins and bullets are `size` times the normal ones
    int enemies, coins;

    explicit GameScene(int size = 1) : size(size), enemies(kEnemies * size), coins(kCoins * size) {
        // Level 1 with one long wave of its own: the scene below is the wave.
        game = bench::startLevelOne(runtime, [](nk::Table& level) {
            level.set("waves", LevelData::waves({{6000000, {"Nothing"}, 0, 200, 300, kScrollTime}}));
        });
        NKNotification::defaultCenter().notify(Value(Table::list({"kInput", "began"})));
        game->player->invulnerable = true;
        game->collectSpecialWeapon("kWeaponLaser", true);
        game->specialWeaponEvent("began");
        // Guns of the player's kind beside its own, so that about 200 bullets fly.
        for (int i = 0; i < (kExtraGuns + 1) * size - 1; ++i) {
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
        // Pools that hold the scene, as a level's start stocks the enemies of its waves.
        game->wavesManager->stockEnemies(*ContentGame::SpawnDef::read(Value(enemyMix)).enemyDistribution,
                                         static_cast<std::size_t>(enemies / 2));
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
        for (int i = 0; i < 2 * size && census.enemies < enemies; ++i, ++census.enemies, ++spawnedEnemies) {
            game->wavesManager->spawnEnemy(enemyMix, false);
        }
        for (int swarms = 0; swarms < size && census.coins <= coins - kSwarmColumns * kSwarmRows; ++swarms) {
            const auto& s = NKScreenDimensions::screen();
            double y = s.screenTop + s.screenHeight * (0.2 + 0.6 * runtime.random());
            ContentGame::Coin::laySwarm([&] { return game->pools->swarmCoin(); }, s.screenRight + 20, y, kSwarmColumns, kSwarmRows, 20,
                                        [&](const std::shared_ptr<ContentGame::Pickup>& coin) {
                                            coin->start({Value(kScrollTime)});
                                            layer("itemLayer").insertAt(1, coin);
                                            ++spawnedCoins;
                                            ++census.coins;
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
// The game's bodies as bare Box2D bodies of the same parts (shapes, sensors,
// categories and masks, so the same pairs meet), moved where the game's
// objects moved, stepped with a contact listener that counts.
struct BarePhysics : b2ContactListener {
    struct Twin {
        std::weak_ptr<nk::physics::Body> of;
        b2Body* body;
        bool seen;
    };
    struct Move {
        b2Body* body;
        b2Vec2 position;
        float angle;
    };
    b2World world{b2Vec2(0, 0)};
    std::unordered_map<const nk::physics::Body*, Twin> twins;
    std::vector<Move> moves;  // since the last step, as the game's objects moved
    std::vector<b2Vec2> read;  // the bodies' places after the step, as a game reads them
    long long contacts = 0;

    BarePhysics() {
        world.SetContactListener(this);
        moves.reserve(4096);
        read.reserve(4096);
    }
    void BeginContact(b2Contact*) override { ++contacts; }

    b2Body* make(const nk::physics::Body& of, const nk::DisplayObject& object) {
        using namespace nk::physics;
        b2BodyDef def;
        def.type = of.bodyType() == BodyType::Static      ? b2_staticBody
                   : of.bodyType() == BodyType::Kinematic ? b2_kinematicBody
                                                          : b2_dynamicBody;
        def.position = b2Vec2(toMetres(object.x()), toMetres(object.y()));
        def.angle = toRadians(object.rotation());
        def.gravityScale = static_cast<float>(of.gravityScale());
        def.fixedRotation = of.isFixedRotation();
        def.enabled = of.isActive();
        b2Body* body = world.CreateBody(&def);
        for (const BodyPart& p : of.parts()) {
            b2PolygonShape polygon;
            b2CircleShape circle;
            b2FixtureDef fd;
            if (!p.shape.empty()) {
                b2Vec2 vertices[b2_maxPolygonVertices];
                int n = static_cast<int>(p.shape.size() / 2);
                for (int v = 0; v < n; ++v) vertices[v] = b2Vec2(toMetres(p.shape[2 * v]), toMetres(p.shape[2 * v + 1]));
                polygon.Set(vertices, n);
                fd.shape = &polygon;
            } else {
                circle.m_radius = toMetres(p.radius);
                fd.shape = &circle;
            }
            fd.density = static_cast<float>(p.density);
            fd.isSensor = p.isSensor;
            fd.filter.categoryBits = p.filter.categoryBits;
            fd.filter.maskBits = p.filter.maskBits;
            fd.filter.groupIndex = p.filter.groupIndex;
            body->CreateFixture(&fd);
        }
        return body;
    }
    // The game's world as it stands: bodies made and destroyed as the game's
    // came and went, the moves of its objects kept for the next step.
    void match(const nk::physics::World& game) {
        auto g = game.gravity();
        world.SetGravity(b2Vec2(static_cast<float>(g.x), static_cast<float>(g.y)));
        for (auto& [key, twin] : twins) twin.seen = false;
        moves.clear();
        for (const auto& body : game.bodies()) {
            auto object = body->object();
            if (body->removed() || !object) continue;
            auto [it, fresh] = twins.try_emplace(body.get(), Twin{body, nullptr, true});
            if (!fresh && it->second.of.lock() != body) {  // another body at a freed address
                world.DestroyBody(it->second.body);
                it->second = Twin{body, nullptr, true};
            }
            Twin& twin = it->second;
            twin.seen = true;
            if (!twin.body) {
                twin.body = make(*body, *object);
                continue;
            }
            b2Vec2 at(nk::physics::toMetres(object->x()), nk::physics::toMetres(object->y()));
            float angle = nk::physics::toRadians(object->rotation());
            if (at != twin.body->GetPosition() || angle != twin.body->GetAngle()) moves.push_back({twin.body, at, angle});
            auto v = body->linearVelocity();
            twin.body->SetLinearVelocity(b2Vec2(nk::physics::toMetres(v.x), nk::physics::toMetres(v.y)));
            twin.body->SetEnabled(body->isActive());
        }
        std::erase_if(twins, [this](auto& entry) {
            if (entry.second.seen) return false;
            world.DestroyBody(entry.second.body);
            return true;
        });
    }
    void step() {
        for (const Move& m : moves) {
            m.body->SetTransform(m.position, m.angle);
            m.body->SetAwake(true);
        }
        world.Step(static_cast<float>(nk::physics::World::kStepSeconds), 8, 3);
        read.clear();
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() != b2_staticBody && b->IsAwake()) read.push_back(b->GetPosition());
        }
    }
};

// The SDL calls of one drawing of the game's stage, recorded through a canvas
// (what is off the screen is skipped as the game skips it): blits, flipped
// blits, geometry (rotated images, particle batches, filled shapes) and clips,
// with the texture states they need.
struct BareDrawing : nk::Canvas {
    struct Call {
        enum class Kind { Copy, FlippedCopy, Geometry, Clip, NoClip } kind;
        SDL_Texture* texture = nullptr;
        SDL_Color color{255, 255, 255, 255};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Rect source{};
        SDL_FRect target{};
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        int firstVertex = 0, vertices = 0, firstIndex = 0, indices = 0;
        SDL_Rect clip{};
    };
    struct Texture {
        std::weak_ptr<const nk::Bitmap> of;
        SDL_Texture* texture;
    };
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    double scale, originX, originY;
    int width, height;
    std::unordered_map<const nk::Bitmap*, Texture> textures;
    std::vector<Call> calls;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<SDL_Rect> clips;

    explicit BareDrawing(const nk::DisplayMetrics& m)
        : scale(m.scale), originX(m.originX), originY(m.originY), width(m.pixelWidth), height(m.pixelHeight) {
        target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(target);
        calls.reserve(4096);
        vertices.reserve(1 << 16);
        indices.reserve(1 << 17);
    }
    ~BareDrawing() override {
        for (auto& [bitmap, t] : textures) SDL_DestroyTexture(t.texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    float px(double x) const { return static_cast<float>((x - originX) * scale); }
    float py(double y) const { return static_cast<float>((y - originY) * scale); }
    static Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
    static SDL_Color sdl(nk::Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }
    static SDL_BlendMode sdl(nk::BlendMode mode) {
        switch (mode) {
            case nk::BlendMode::Normal: return SDL_BLENDMODE_BLEND;
            case nk::BlendMode::Multiply: return SDL_BLENDMODE_MUL;
            case nk::BlendMode::Add:
            case nk::BlendMode::Screen: return SDL_BLENDMODE_ADD;
        }
        return SDL_BLENDMODE_BLEND;
    }
    SDL_Texture* textureOf(const nk::Bitmap& bitmap) {
        auto& t = textures[&bitmap];
        if (t.texture && t.of.lock().get() == &bitmap) return t.texture;
        if (t.texture) SDL_DestroyTexture(t.texture);
        t = {bitmap.weak_from_this(), SDL_CreateTextureFromSurface(renderer, nk::surfaceOf(bitmap))};
        return t.texture;
    }
    void record(const nk::Group& root) {
        calls.clear();
        vertices.clear();
        indices.clear();
        clips.clear();
        root.draw(*this, 1.0);
    }

    void drawBitmap(const nk::Bitmap& bitmap, const nk::Bounds& src, const nk::Bounds& dst, const nk::Matrix& m,
                    nk::Color tint, nk::BlendMode mode) override {
        if (tint.a <= 0) return;
        Call c{Call::Kind::Copy, textureOf(bitmap), sdl(tint), sdl(mode)};
        c.source = {static_cast<int>(std::lround(src.xMin)), static_cast<int>(std::lround(src.yMin)),
                    static_cast<int>(std::lround(src.width())), static_cast<int>(std::lround(src.height()))};
        nk::Point p0 = m.apply(dst.xMin, dst.yMin), p1 = m.apply(dst.xMax, dst.yMax);
        if (m.axisAligned() && m.a > 0 && m.d > 0) {
            float x0 = std::round(px(p0.x)), y0 = std::round(py(p0.y));
            c.target = {x0, y0, std::round(px(p1.x)) - x0, std::round(py(p1.y)) - y0};
            if (c.target.w > 0 && c.target.h > 0) calls.push_back(c);
            return;
        }
        if (m.axisAligned() && m.a != 0 && m.d != 0) {
            c.kind = Call::Kind::FlippedCopy;
            float x0 = px(p0.x), y0 = py(p0.y), x1 = px(p1.x), y1 = py(p1.y);
            c.target = {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
            c.flip = static_cast<SDL_RendererFlip>((m.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (m.d < 0 ? SDL_FLIP_VERTICAL : 0));
            calls.push_back(c);
            return;
        }
        c.kind = Call::Kind::Geometry;
        c.firstVertex = static_cast<int>(vertices.size());
        float tw = static_cast<float>(bitmap.width()), th = static_cast<float>(bitmap.height());
        float u0 = static_cast<float>(src.xMin) / tw, u1 = static_cast<float>(src.xMax) / tw;
        float v0 = static_cast<float>(src.yMin) / th, v1 = static_cast<float>(src.yMax) / th;
        const double corners[4][2] = {{dst.xMin, dst.yMin}, {dst.xMax, dst.yMin}, {dst.xMax, dst.yMax}, {dst.xMin, dst.yMax}};
        const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int k = 0; k < 4; ++k) {
            nk::Point q = m.apply(corners[k][0], corners[k][1]);
            vertices.push_back({{px(q.x), py(q.y)}, c.color, {uv[k][0], uv[k][1]}});
        }
        c.vertices = 4;
        c.firstIndex = static_cast<int>(indices.size());
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(i);
        c.indices = 6;
        calls.push_back(c);
    }
    void drawTriangles(const std::vector<nk::Vertex>& vs, const std::vector<int>& is, const nk::Bitmap* bitmap,
                       nk::BlendMode mode) override {
        if (vs.empty() || is.empty()) return;
        Call c{Call::Kind::Geometry, bitmap ? textureOf(*bitmap) : nullptr, {255, 255, 255, 255}, sdl(mode)};
        float tw = bitmap ? static_cast<float>(bitmap->width()) : 1, th = bitmap ? static_cast<float>(bitmap->height()) : 1;
        c.firstVertex = static_cast<int>(vertices.size());
        for (const nk::Vertex& v : vs) vertices.push_back({{px(v.x), py(v.y)}, sdl(v.color), {v.u / tw, v.v / th}});
        c.vertices = static_cast<int>(vs.size());
        c.firstIndex = static_cast<int>(indices.size());
        indices.insert(indices.end(), is.begin(), is.end());
        c.indices = static_cast<int>(is.size());
        calls.push_back(c);
    }
    void pushClip(const nk::Bounds& content) override {
        SDL_Rect r{static_cast<int>(std::lround(px(content.xMin))), static_cast<int>(std::lround(py(content.yMin))), 0, 0};
        r.w = static_cast<int>(std::lround(px(content.xMax))) - r.x;
        r.h = static_cast<int>(std::lround(py(content.yMax))) - r.y;
        if (!clips.empty()) SDL_IntersectRect(&clips.back(), &r, &r);
        clips.push_back(r);
        calls.push_back({Call::Kind::Clip});
        calls.back().clip = r;
    }
    void popClip() override {
        if (!clips.empty()) clips.pop_back();
        calls.push_back({clips.empty() ? Call::Kind::NoClip : Call::Kind::Clip});
        if (!clips.empty()) calls.back().clip = clips.back();
    }
    double pixelScale() const override { return scale; }
    bool mayShow(const nk::Bounds& b) override {
        return !(px(b.xMax) < -1 || px(b.xMin) > static_cast<float>(width + 1) || py(b.yMax) < -1 ||
                 py(b.yMin) > static_cast<float>(height + 1));
    }

    // The recorded calls, with the texture states changed only where they change.
    void draw() {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_Texture* lastTexture = nullptr;
        SDL_Color lastColor{};
        SDL_BlendMode lastBlend = SDL_BLENDMODE_NONE;
        auto state = [&](const Call& c) {
            if (!c.texture || (c.texture == lastTexture && c.blend == lastBlend &&
                               std::memcmp(&c.color, &lastColor, sizeof lastColor) == 0))
                return;
            SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(c.texture, c.color.a);
            SDL_SetTextureBlendMode(c.texture, c.blend);
            lastTexture = c.texture;
            lastColor = c.color;
            lastBlend = c.blend;
        };
        for (const Call& c : calls) {
            switch (c.kind) {
                case Call::Kind::Copy:
                    state(c);
                    SDL_RenderCopyF(renderer, c.texture, &c.source, &c.target);
                    break;
                case Call::Kind::FlippedCopy:
                    state(c);
                    SDL_RenderCopyExF(renderer, c.texture, &c.source, &c.target, 0, nullptr, c.flip);
                    break;
                case Call::Kind::Geometry:
                    state(c);
                    SDL_SetRenderDrawBlendMode(renderer, c.blend);
                    SDL_RenderGeometry(renderer, c.texture, vertices.data() + c.firstVertex, c.vertices,
                                       indices.data() + c.firstIndex, c.indices);
                    break;
                case Call::Kind::Clip: SDL_RenderSetClipRect(renderer, &c.clip); break;
                case Call::Kind::NoClip: SDL_RenderSetClipRect(renderer, nullptr); break;
            }
        }
        SDL_RenderFlush(renderer);
    }
};

struct BareScene {
    BarePhysics physics;
    BareDrawing drawing;
    explicit BareScene(const nk::DisplayMetrics& m) : drawing(m) {}
    void match(nk::Runtime& runtime) {
        physics.match(runtime.service<nk::physics::World>());
        drawing.record(runtime.service<nk::Stage>().root());
    }
    void step() {
        physics.step();
        drawing.draw();
    }
};

struct Figures {
    double ours = 0, bare = 0;
    Census mean;
    double calls = 0, skipped = 0;
    long long enemies = 0, coins = 0, contacts = 0;
};
std::map<int, Figures> gFigures;  // by the scene's size

void BM_RunFrame(benchmark::State& state) {
    GameScene scene(static_cast<int>(state.range(0)));
    auto& renderer = scene.runtime.service<nk::Renderer>();
    BareScene bare(scene.runtime.service<nk::Stage>().metrics());
    auto mirror = [&] {
        scene.count();
        bare.match(scene.runtime);
    };
    for (int i = 0; i < kFrames; ++i) {  // warm: the scene filled, pools and caches in place
        scene.step();
        mirror();
        bare.step();
    }
    long long enemiesBefore = scene.spawnedEnemies, coinsBefore = scene.spawnedCoins;
    long long contactsBefore = bare.physics.contacts;
    double enemies = 0, bullets = 0, coins = 0, calls = 0, skipped = 0;
    bench::PairedTiming timing;
    for (auto _ : state) {
        timing.iteration(state, [&] { scene.step(); }, [&] { bare.step(); });
        calls += static_cast<double>(renderer.lastDrawCounts().drawn);
        skipped += static_cast<double>(renderer.lastDrawCounts().skipped);
        mirror();
        enemies += scene.census.enemies;
        bullets += scene.census.bullets;
        coins += scene.census.coins;
    }
    timing.report(state, "bare");
    double n = static_cast<double>(state.iterations());
    state.counters["enemies"] = enemies / n;
    state.counters["bullets"] = bullets / n;
    state.counters["coins"] = coins / n;
    Figures& f = gFigures[scene.size];
    f.ours = state.counters["us"];
    f.bare = state.counters["bare_us"];
    f.mean = {static_cast<int>(enemies / n + 0.5), static_cast<int>(bullets / n + 0.5),
              static_cast<int>(coins / n + 0.5)};
    f.calls = calls / n;
    f.skipped = skipped / n;
    f.enemies = scene.spawnedEnemies - enemiesBefore;
    f.coins = scene.spawnedCoins - coinsBefore;
    f.contacts = bare.physics.contacts - contactsBefore;
}
// The normal scene, and twice it.
BENCHMARK(BM_RunFrame)->Arg(1)->Arg(2)->UseManualTime()->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The heap allocations and the time of 600 steady frames, by the frame's
// slots: each hook added after start-up runs last in its slot, so what falls
// between two of them is the next slot's (the waves' spawns and the drawing
// are measured apart).
void reportSlots(int size) {
    GameScene scene(size);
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
    const testsupport::AllocationWindow* window = nullptr;  // opened once the hooks are in place
    long mark = 0;
    Clock::time_point markTime = Clock::now();
    auto close = [&](int slot) {
        long now = window->count();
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
    testsupport::AllocationWindow counting;
    window = &counting;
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
    std::printf("heap allocations in %d steady frames at %dx the scene: %lld, %.1f per frame (target 0); by slot, "
                "with the time:\n",
                kFrames, size, total, static_cast<double>(total) / kFrames);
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
    for (const auto& [size, f] : gFigures) {
        if (f.bare <= 0) continue;
        std::printf("a frame of the game at %dx the scene: %.0f us, the same scene bare (Box2D, SDL) %.0f us, "
                    "ratio %.2f (target <= 1.3)\n",
                    size, f.ours, f.bare, f.ours / f.bare);
        std::printf("  on the average %d enemies, %d bullets, %d coins (asked: %d, %d, %d), %.0f SDL draw calls, "
                    "%.0f objects off the screen skipped; %lld enemies and %lld coins spawned, %lld bare contacts "
                    "in %d frames\n",
                    f.mean.enemies, f.mean.bullets, f.mean.coins, kEnemies * size, kBullets * size, kCoins * size,
                    f.calls, f.skipped, f.enemies, f.coins, f.contacts, kFrames);
    }
    for (int size : {1, 2}) reportSlots(size);
    std::printf("resident memory: %.1f MB now, %.1f MB at the peak (target <= 150 MB)\n", residentKb("VmRSS:") / 1024.0,
                residentKb("VmHWM:") / 1024.0);
    benchmark::Shutdown();
    return 0;
}
