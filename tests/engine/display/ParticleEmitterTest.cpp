/*
 * Runs particle emitters on a test runtime and judges them by what they draw and by how many
 * particles they hold. The fixture places an emitter, steps the runtime in 10 ms frames and reads
 * the captured frame back as the bounds of its lit pixels. Time comes only from those frames, so
 * the counts after each run follow from lifespan, pool size and duration. The last test needs no
 * runtime: it checks how emitter parameters are read from a record.
 */
#include "engine/display/ParticleEmitter.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"

namespace {

using nk::EmitterParams;
using nk::ParticleEmitter;

// Placing an emitter is enough to set it emitting; tests call start() only after a stop, a pause
// or a rewind.
class ParticleEmitterTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};

    // White square particles that keep their colour, one every 0.1 s.
    static EmitterParams plain() {
        EmitterParams p;
        // The spacing is the lifespan divided by the pool size, 1 s / 10 = 0.1 s. A test that
        // changes either value changes the pace too.
        p.maxParticles = 10;
        p.particleLifespan = 1;
        p.startParticleSize = p.finishParticleSize = 4;
        p.finishColorAlpha = 1;
        return p;
    }
    std::shared_ptr<ParticleEmitter> emitter(const EmitterParams& p, double x = 240, double y = 160) {
        auto e = nk::place(nullptr, ParticleEmitter::create(p, nk::Bitmap::filled(8, 8, {1, 1, 1, 1})));
        e->setPosition(x, y);
        return e;
    }
    void run(double ms) {
        // Whole frames of 10 ms, so a length that is no multiple of 10 is rounded up: run(1050) is
        // 105 frames, run(1055) would be 106.
        for (double t = 0; t < ms; t += 10) runtime.frame(10);
    }
    // The bounds of the lit pixels of the current frame.
    nk::Bounds lit() {
        auto shot = runtime.service<nk::Renderer>().capture();
        // Starts inside out, so the first lit pixel sets all four sides. A frame with nothing lit
        // returns these values unchanged.
        nk::Bounds b{1e9, 1e9, -1e9, -1e9};
        for (int y = 0; y < shot->height(); ++y) {
            for (int x = 0; x < shot->width(); ++x) {
                // The mask drops alpha, which is set on the black background too; a pixel with any
                // colour at all counts as lit.
                if ((shot->pixel(x, y) & 0xFFFFFF) == 0) continue;
                // A pixel covers x to x + 1, so the far sides take the + 1: a last lit column of
                // 243 gives xMax 244.
                b = {std::min(b.xMin, double(x)), std::min(b.yMin, double(y)), std::max(b.xMax, double(x + 1)),
                     std::max(b.yMax, double(y + 1))};
            }
        }
        return b;
    }
};

// One way of moving: shape changes the plain parameters. It is a bare function pointer, so the
// lambdas given for it cannot capture anything.
struct MotionCase {
    const char* name;
    void (*shape)(EmitterParams&);
    nk::Bounds within;  // where every particle is after a second, content points
    double minSpread;   // how far they have spread at least, across or down
};

class ParticleMotion : public ParticleEmitterTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ParticleMotion, ParticlesGoWhereTheParametersSendThem) {
    auto p = plain();
    GetParam().shape(p);
    emitter(p);
    // Just past the lifespan of 1 s, so the particles on screen cover nearly every age and show
    // the whole path.
    run(1050);
    nk::Bounds b = lit();
    const nk::Bounds& w = GetParam().within;
    EXPECT_GE(b.xMin, w.xMin);
    EXPECT_LE(b.xMax, w.xMax);
    EXPECT_GE(b.yMin, w.yMin);
    EXPECT_LE(b.yMax, w.yMax);
    // Needed beside the box: a particle that never moved would lie within it, and an empty frame
    // would pass all four checks above with its inside-out bounds.
    EXPECT_GE(std::max(b.width(), b.height()), GetParam().minSpread);
}

// Each box is the path plus half the particle size of 4 and a little slack. Upwards, 100 points in
// a second from y 160 end at 60, less 2 is 58, and the box begins at 55. Under gravity the fall is
// half of 200, so 160 + 100 + 2 = 262 stays above 265.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleMotion,
    ::testing::Values(
        // An angle of 90 degrees is up the screen.
        MotionCase{"UpAtNinetyDegrees", [](EmitterParams& p) { p.angle = 90, p.speed = 100; }, {236, 55, 244, 163}, 80},
        MotionCase{"LeftAt180Degrees", [](EmitterParams& p) { p.angle = 180, p.speed = 100; }, {135, 156, 243, 164}, 60},
        // Positive gravity pulls up, as the documents are authored.
        MotionCase{"GravityDownwards", [](EmitterParams& p) { p.gravityy = -200; }, {236, 156, 244, 265}, 60},
        // Radial emitters circle the source within their radius.
        MotionCase{"RadialWithinItsRadius",
                   [](EmitterParams& p) {
                       // The reach is 50 + 2 to each side of (240, 160): 188 to 292 across and 108
                       // to 212 down, a point inside the box.
                       p.emitterType = 1, p.maxRadius = 50, p.angleVariance = 360, p.rotatePerSecond = 90;
                   },
                   {187, 107, 293, 213}, 20}),
    [](const ::testing::TestParamInfo<MotionCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleEmitterTest, ThePoolBoundsTheParticlesAndStopLetsThemDie) {
    auto p = plain();
    p.maxParticles = 5;
    // Five particles over 10 s are one every 2 s, so the pool is full and turning over long before
    // 30 s.
    p.particleLifespan = 10;
    auto e = emitter(p);
    run(30000);
    EXPECT_EQ(e->particleCount(), 5u);
    e->stop();
    EXPECT_EQ(e->state(), ParticleEmitter::State::Stopped);
    // Longer than one lifespan, so even a particle born just before the stop has died.
    run(10100);
    EXPECT_EQ(e->particleCount(), 0u);
    e->start();
    // At one every 2 s, 2.5 s have room for the first particle but not the second.
    run(2500);
    EXPECT_EQ(e->particleCount(), 1u);
}

TEST_F(ParticleEmitterTest, AFiniteDurationStopsEmissionAndPauseFreezesEverything) {
    auto p = plain();
    p.duration = 0.35;  // three particles at 0.1 s apart
    p.speed = 50;
    auto e = emitter(p);
    // The particles come at 0.1, 0.2 and 0.3 s. The oldest is 0.4 s old by the end, so none has
    // died yet.
    run(500);
    EXPECT_EQ(e->particleCount(), 3u);
    EXPECT_EQ(e->state(), ParticleEmitter::State::Stopped);
    e->pause();
    nk::Bounds before = lit();
    // Twice the lifespan: without the freeze all three would be gone.
    run(2000);
    EXPECT_EQ(e->particleCount(), 3u);
    EXPECT_EQ(lit().xMax, before.xMax);
    e->start();  // emission was over: from the beginning again
    // The frozen particles go on from ages of at most 0.4 s and reach 0.8 s, still alive, while a
    // new duration of 0.35 s adds three more.
    run(400);
    EXPECT_EQ(e->particleCount(), 3u + 3u);
}

TEST_F(ParticleEmitterTest, ParametersAreNumericPropertiesWithinTheirRanges) {
    auto e = emitter(plain());
    EXPECT_TRUE(e->setNumber("startParticleSize", 30));
    EXPECT_EQ(e->param("startParticleSize"), 30);
    double v = 0;
    ASSERT_TRUE(e->getNumber("startParticleSize", v));
    EXPECT_EQ(v, 30);
    EXPECT_TRUE(e->setNumber("x", 12));  // display properties first
    EXPECT_EQ(e->x(), 12);
    // A refused value returns false: out of range, a fraction where a whole number is needed, not
    // a number, or an unknown key.
    EXPECT_FALSE(e->setNumber("maxParticles", 20000));
    EXPECT_FALSE(e->setNumber("maxParticles", 2.5));
    EXPECT_FALSE(e->setNumber("startColorRed", std::nan("")));
    EXPECT_FALSE(e->setNumber("noSuchKey", 1));
    EXPECT_TRUE(e->setNumber("maxParticles", 3));
    // Five lifespans, so the count shows the new pool size of 3 and not the 10 the emitter was
    // made with.
    run(5000);
    EXPECT_EQ(e->particleCount(), 3u);
    EXPECT_TRUE(e->setNumber("blendFuncDestination", 1));
    EXPECT_EQ(e->blendMode(), nk::BlendMode::Add);
}

TEST_F(ParticleEmitterTest, TheSameSeedDrawsTheSameParticles) {
    // Each call builds a runtime of its own, so the seed is all that differs between two shots.
    auto shotOf = [](std::uint64_t seed) {
        auto options = nk::RuntimeOptions::forTests();
        options.seed = seed;
        nk::Runtime rt{options};
        auto p = plain();
        p.speed = 80;
        // The variances make the picture depend on random draws; without them seeds 7 and 8 would
        // give the same pixels.
        p.angleVariance = 180;
        p.startParticleSizeVariance = 3;
        auto e = nk::place(nullptr, ParticleEmitter::create(p, nk::Bitmap::filled(8, 8, {1, 1, 1, 1})));
        e->setPosition(240, 160);
        for (int i = 0; i < 80; ++i) rt.frame(10);
        auto shot = rt.service<nk::Renderer>().capture();
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < shot->height(); ++y) {
            for (int x = 0; x < shot->width(); ++x) pixels.push_back(shot->pixel(x, y));
        }
        return pixels;
    };
    EXPECT_EQ(shotOf(7), shotOf(7));
    EXPECT_NE(shotOf(7), shotOf(8));
}

// A rewound emitter is a new one again: no particle of its last play, and
// stepped after every emitter made before its start, so its random draws (and
// those of the others) are the ones a new emitter at its place would see.
TEST_F(ParticleEmitterTest, ARewoundEmitterDrawsTheParticlesOfANewOneAtItsPlace) {
    auto p = plain();
    p.speed = 80;
    p.angleVariance = 180;
    p.startParticleSizeVariance = 3;
    auto pixels = [&] {
        auto shot = runtime.service<nk::Renderer>().capture();
        std::vector<std::uint32_t> out;
        for (int y = 0; y < shot->height(); ++y) {
            for (int x = 0; x < shot->width(); ++x) out.push_back(shot->pixel(x, y));
        }
        return out;
    };
    // The scene both times: another emitter made, the seed set, ours taken and started.
    auto scene = [&](const std::function<std::shared_ptr<ParticleEmitter>()>& take) {
        auto other = emitter(p, 300, 160);
        // Seeded after the other emitter is made and before ours is taken, so both scenes draw
        // from the same point of the random sequence.
        runtime.seedRandom(11);
        auto ours = take();
        ours->start();
        run(400);
        auto shot = pixels();
        // Both emitters leave the stage before the next scene, or their particles would show in
        // its shot.
        other->removeSelf();
        ours->removeSelf();
        run(10);
        return shot;
    };

    auto reused = emitter(p, 180, 160);
    run(300);
    reused->pause();  // mid-play, particles alive
    reused->rewind();
    EXPECT_EQ(reused->particleCount(), 0u);
    EXPECT_EQ(reused->state(), ParticleEmitter::State::Stopped);
    // One full spacing, in which a running emitter would have sent out a particle.
    run(100);  // and none appears until it starts
    EXPECT_EQ(reused->particleCount(), 0u);
    auto again = scene([&] { return reused; });

    auto fresh = scene([&] {
        auto e = emitter(p, 180, 160);
        // Stopped at once, so that scene() starts it from the same state as the rewound one.
        e->stop();
        return e;
    });
    EXPECT_EQ(fresh, again);
}

TEST(EmitterParamsTest, DocumentsAreCheckedKeyByKeyAndUnknownKeysIgnored) {
    auto doc = nk::Table::record({{"duration", 0.5},
                                  {"maxParticles", 40},
                                  {"blendFuncSource", 770},
                                  {"blendFuncDestination", 1},
                                  {"textureFileName", "a.png"},
                                  {"editorOnlyKey", "kept out"}});
    EmitterParams p = EmitterParams::fromRecord(*doc);
    EXPECT_EQ(p.duration, 0.5);
    EXPECT_EQ(p.maxParticles, 40);
    EXPECT_EQ(p.textureFileName, "a.png");
    EXPECT_EQ(p.blendMode(), nk::BlendMode::Add);
    EXPECT_EQ(EmitterParams{}.blendMode(), nk::BlendMode::Normal);

    // Each record holds a single bad value: below the range, an unknown type, text for a number, a
    // huge angle, an alpha over 1. The error must name the key in quotes, as in 'speed'.
    for (auto [key, value] : std::initializer_list<std::pair<const char*, nk::Value>>{
             {"maxParticles", nk::Value(-1)}, {"emitterType", nk::Value(2)}, {"speed", nk::Value("fast")},
             {"angle", nk::Value(1e300)}, {"finishColorAlpha", nk::Value(1.5)}}) {
        auto bad = nk::Table::record({{key, value}});
        try {
            EmitterParams::fromRecord(*bad);
            ADD_FAILURE() << key;
        } catch (const nk::Error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + key + "'"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
