/*
 * Fires weapons in a battlefield and compares the bullets and sounds with what each shoot pattern
 * should give. A table lists the volleys, angles, speeds and sounds of one shot per pattern, and
 * one parameterised test runs every row. Further tests cover the rhythm of repeated shots, silence
 * and pause, muzzle positions, aiming, configurations that cannot fire, the life of a flame and
 * the reuse of bullets. They mostly create a weapon, start it, step the clock with run() and read
 * the fired list, which run() fills after each frame; some call spawnBullet directly and need no
 * clock.
 */
#include "Screens/ContentGame/Weapon.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "Constants.hpp"
#include "NKConfig/NKAudioConfig.hpp"
#include "src/Screens/ContentGame/WeaponFixture.hpp"

namespace {

using namespace weapontest;
using nk::Value;
constexpr double pi = M_PI;

// ---- the eighteen patterns, written out as a player hears and sees them ----

struct PatternCase {
    const char* id;
    const char* bullet;
    double speed;
    // Counted from the start of the shot, not from the previous volley.
    std::vector<double> times;                // of the volleys of one shot, ms after the start
    // Zero is the firing direction. With a single list every volley repeats it; otherwise there
    // must be one list per volley.
    std::vector<std::vector<double>> angles;  // per volley; one list for all
    std::vector<const char*> sounds;          // every sound of one shot, in order
    bool spinning = false;
    double tolerance = 1e-9;                  // of the angles
};

std::vector<std::string> repeated(const char* sound, std::size_t n) { return std::vector<std::string>(n, sound); }

// Two groups of four volleys 200 ms apart, with 400 ms between the groups. Two patterns of the
// table share it.
const std::vector<double> kLongBurst = {2200, 2400, 2600, 2800, 3200, 3400, 3600, 3800};

// An empty sound list means the pattern must be silent. In the flame's row the second volley is at
// 4000 ms because the test uses a shootDelay of 10000, and its angles get a wider tolerance than
// those of the other rows.
const PatternCase kPatterns[] = {
    {"kWeaponMachineGun", "kBulletPlayerOrange1", 800, {0}, {{0}}, {}},
    {"kWeaponMissile", "kBulletMissile", 650, {0}, {{0}}, {"snd_shoot_missile"}},
    {"kWeaponLaser", "kBulletLaser2", 900, {0}, {{0}}, {"snd_shoot_laser2"}},
    {"kWeaponSingularity", "kBulletSingularity1", 400, {0}, {{0}}, {"snd_shoot_singularity1"}, true},
    {"kWeaponFlame", "kBulletFlame", 300, {0, 4000}, {{-pi / 32, pi / 32, 0}, {-pi / 64, pi / 64}}, {}, false,
     pi / 128},
    {"kSideWeaponDrones", "kBulletDroneOrange1", 900, {0}, {{0}}, {}},
    {"kWeaponEnemyJetpack", "kBulletEnemy", 500, {0}, {{0}}, {"snd_shoot_single"}},
    {"kWeaponEnemyChopper", "kBulletEnemy", 500, {0, 100, 200}, {{-0.005 * pi, 0.005 * pi}},
     {"snd_shoot_single", "snd_shoot_single", "snd_shoot_single"}},
    {"kWeaponEnemyTower", "kBulletEnemy", 500, {0, 50, 100}, {{0}}, {"snd_shoot_spread"}},
    {"kWeaponEnemyTank1", "kBulletEnemy", 400, {0}, {{0}}, {"snd_shoot_rocket"}},
    {"kWeaponEnemyTank2", "kBulletEnemy", 500, {1000, 1350, 1700}, {{pi / 5}},
     {"snd_shoot_single", "snd_shoot_single", "snd_shoot_single"}},
    {"kWeaponEnemyChopperBig1", "kBulletEnemy", 400, {0}, {{0}}, {"snd_shoot_rocket"}},
    {"kWeaponEnemyChopperBig2", "kBulletEnemy", 500, {500, 600, 700}, {{0, 0.06 * pi, -0.06 * pi}},
     {"snd_shoot_single", "snd_shoot_single", "snd_shoot_single"}},
    {"kWeaponEnemyMegaChopper1", "kBulletEnemy", 500, kLongBurst, {{0, 0.2 * pi, -0.2 * pi}},
     std::vector<const char*>(8, "snd_shoot_single")},
    {"kWeaponEnemyMegaChopper2", "kBulletEnemy", 700, {1000, 1120, 1240, 1640, 1760, 1880}, {{0}},
     std::vector<const char*>(6, "snd_shoot_rocket")},
    {"kWeaponEnemyMegaTank1", "kBulletEnemy", 500, {1000, 1060, 1120},
     {{pi / 8, pi / 8 + 0.26, pi / 8 - 0.26}, {pi / 8, pi / 8 + 0.18, pi / 8 - 0.18},
      {pi / 8, pi / 8 + 0.10, pi / 8 - 0.10}},
     {"snd_shoot_single", "snd_shoot_single", "snd_shoot_single"}},
    {"kWeaponEnemyMegaTank2", "kBulletEnemy", 500, kLongBurst, {{0}}, std::vector<const char*>(8, "snd_shoot_rocket")},
    {"kWeaponEnemyFlyingFortress", "kBulletEnemy", 350, {0, 70, 140}, {{0, -0.04 * pi, 0.04 * pi}},
     {"snd_shoot_single", "snd_shoot_single", "snd_shoot_single"}},
};

// GoogleTest finds this by argument-dependent lookup and prints the id in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.id; }

// Runs the weapon fixture once per row of the table.
class WeaponPatternTest : public WeaponFixture, public ::testing::WithParamInterface<PatternCase> {
protected:
    // The intervals have to go before a weapon fires, or bursts with volleys closer than 60 ms
    // would lose some of the sounds listed in the table.
    void SetUp() override {
        WeaponFixture::SetUp();
        // The catalogue drops a shot sound within 60 ms of the last; here every request is to be heard.
        for (const char* s : {"ShootSingle", "ShootSpread", "ShootRocket", "ShootMissile", "ShootLaser1", "ShootLaser2",
                              "ShootSingularity1", "ShootSingularity2"})
            NKAudioConfig::sound(s).asTable()->set("minimumInterval", Value());
    }
};

// Fires a single shot, then walks the bullets and the table side by side. The order of the fired
// list must match the order of volleys and, within a volley, the order of angles.
TEST_P(WeaponPatternTest, OneShotFiresItsVolleysInOrder) {
    const PatternCase& c = GetParam();
    // The pattern's name decides which vehicle carries the weapon and whose bullets it fires.
    bool enemy = std::string(c.id).find("Enemy") != std::string::npos;
    auto v = vehicle(enemy ? "kEnemyChopperSmall" : "kPlayer");
    // One shot only (the flame's second volley comes at 0.4 x shootDelay); flames live long enough to be seen.
    auto w = Weapon::create(layer, v, Value(nk::Table::record({{"assets", c.id}, {"bullet", c.bullet}, {"damage", 3},
                                                                {"shootDelay", 10000}, {"lifeTime", 20},
                                                                {"bulletType", enemy ? "enemy" : "player"}})));
    ASSERT_TRUE(w->canFire());
    w->gameObject_start();
    // The 50 ms after the last volley let late steps arrive and would also reveal a volley too
    // many. The latest end is 4050 ms, well before a second shot at 10000.
    run(c.times.back() + 50);

    std::size_t expected = 0;
    // One list counts for every volley: kWeaponEnemyMegaChopper1 has 8 volleys of 3 bullets, 24 in
    // all. The flame has a list for each of its two volleys, 3 + 2 = 5. The count is asserted
    // before the loop, which then indexes the list without checking.
    for (std::size_t k = 0; k < c.times.size(); ++k) expected += c.angles[c.angles.size() == 1 ? 0 : k].size();
    ASSERT_EQ(fired.size(), expected);
    std::size_t i = 0;
    for (std::size_t k = 0; k < c.times.size(); ++k) {
        const auto& angles = c.angles[c.angles.size() == 1 ? 0 : k];
        for (double angle : angles) {
            const Fired& f = fired[i++];
            SCOPED_TRACE("volley " + std::to_string(k + 1) + ", angle " + std::to_string(angle));
            // Each step waits its gap after the frame that ran the last one: at most 1 ms late per step.
            EXPECT_NEAR(f.time, c.times[k], static_cast<double>(k + 1));
            // Velocities pass through the physics engine's single precision.
            EXPECT_NEAR(f.speed, c.speed, 1e-3);
            // The extra 1e-6 covers the rounding of velocities to single precision, even for rows
            // with the tightest tolerance.
            EXPECT_NEAR(f.angle, angle, c.tolerance + 1e-6);
            EXPECT_EQ(f.bullet->config()->get("assets").asString(), c.bullet);
            EXPECT_EQ(f.bullet->damage(), 3);
            if (c.spinning) {
                // A spinning bullet's rotation changes with time, so only the running transition
                // is checked.
                EXPECT_TRUE(f.bullet->gameObject().transition(Value("kRotationTransition")));
            } else {
                // Velocity angles are in radians, a bullet's rotation in degrees.
                EXPECT_NEAR(f.bullet->rotation(), f.angle * 180 / pi, 1e-4);
            }
        }
    }
    std::vector<std::string> sounds(c.sounds.begin(), c.sounds.end());
    // The whole lists are compared, so a missing, extra or misplaced sound fails as well.
    EXPECT_EQ(this->sounds(), sounds);
}

// Test names come from the pattern ids without their first letter, so kWeaponLaser gives
// WeaponLaser.
INSTANTIATE_TEST_SUITE_P(All18, WeaponPatternTest, ::testing::ValuesIn(kPatterns),
                         [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.id + 1); });

// ---- rhythm ----

class WeaponTest : public WeaponFixture {
protected:
    // Builds a weapon that fires enemy bullets of damage 2, with settings a test can change.
    std::shared_ptr<Weapon> weapon(const char* id, double shootDelay, const std::shared_ptr<Vehicle>& v,
                                   bool silenceable = false, nk::TablePtr extra = nullptr,
                                   const nk::DisplayObjectPtr& target = nullptr) {
        auto config = nk::Table::record({{"assets", id}, {"bullet", "kBulletEnemy"}, {"damage", 2},
                                         {"shootDelay", shootDelay}, {"bulletType", "enemy"}});
        // Extra entries are written last, so they replace defaults of the same key, such as the
        // bullet.
        if (extra) extra->forEach([&](const Value& k, const Value& x) { config->set(k, x); });
        return Weapon::create(layer, v, Value(config), silenceable, target);
    }
    std::size_t firedBetween(double from, double to) const {
        // The range includes its start and excludes its end, so a bullet on the border of two
        // periods is counted once.
        std::size_t n = 0;
        for (const Fired& f : fired) n += f.time >= from && f.time < to;
        return n;
    }
};

// The pattern needs 3800 ms for its eight volleys but a new shot begins every 3000. Each period
// therefore gets only the four volleys before the cut, with three bullets each: 12.
TEST_F(WeaponTest, ABurstLongerThanItsPeriodIsCutByTheNextShot) {
    auto w = weapon("kWeaponEnemyMegaChopper1", 3000, vehicle("kEnemyMegaChopper"));
    w->gameObject_start();
    run(9000 + 10, 5);
    // Volleys at 2200, 2400, 2600, 2800 of each period; the fifth would come at 3200.
    for (int period = 0; period < 3; ++period) {
        EXPECT_EQ(firedBetween(period * 3000, (period + 1) * 3000), 4u * 3) << "period " << period;
    }
}

// Two volleys of two bullets are out when the weapon stops, and the third, due at 200 ms, must not
// come. The new start begins a fresh burst with its first volley at once, which makes 4 + 2 = 6.
TEST_F(WeaponTest, AStopBetweenVolleysCancelsTheRestAndAStartFiresAgain) {
    auto w = weapon("kWeaponEnemyChopper", 2000, vehicle("kEnemyChopperSmall"));
    w->gameObject_start();
    run(150);  // volleys at 0 and 100
    w->gameObject_stop();
    EXPECT_FALSE(w->active());
    run(3000, 10);
    EXPECT_EQ(fired.size(), 4u);
    w->gameObject_start();
    run(5);
    EXPECT_EQ(fired.size(), 6u);
}

// The ticks go on at 0 and 1000 ms while the weapon is silent. Unsilenced at 500, it does not fire
// at once: nothing has come by 950, and one bullet appears at 1000.
TEST_F(WeaponTest, ASilenceableWeaponIsBuiltSilentAndUnsilencedFiresAtTheNextTick) {
    auto w = weapon("kWeaponEnemyJetpack", 1000, vehicle("kEnemyJetpack"), true);
    EXPECT_TRUE(w->silent());
    w->gameObject_start();
    run(500);
    EXPECT_TRUE(fired.empty());
    w->unsilence();
    run(450);
    EXPECT_TRUE(fired.empty());
    run(100);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0].time, 1000, 1);
    w->silence();
    run(2000, 10);
    // The ticks at 2000 and 3000 ms pass without a shot.
    EXPECT_EQ(fired.size(), 1u);
}

// Without the silenceable flag the weapon starts out audible to the clock, and silence() changes
// nothing, so the first tick fires.
TEST_F(WeaponTest, AWeaponThatCannotBeSilencedIgnoresSilence) {
    auto w = weapon("kWeaponEnemyJetpack", 1000, vehicle("kEnemyJetpack"));
    EXPECT_FALSE(w->silent());
    w->silence();
    w->gameObject_start();
    run(5);
    EXPECT_EQ(fired.size(), 1u);
}

// The pause begins halfway through the 100 ms gap between two volleys. The remaining 50 ms run
// only after the resume, so 60 ms are enough for the second volley and too short for the third.
TEST_F(WeaponTest, PauseHoldsTheBurstAndResumeGoesOn) {
    auto w = weapon("kWeaponEnemyChopper", 2000, vehicle("kEnemyChopperSmall"));
    w->gameObject_start();
    run(50);
    broadcast("kPauseGameObjects");
    run(1000, 10);
    EXPECT_EQ(fired.size(), 2u);
    broadcast("kResumeGameObjects");
    run(60);
    EXPECT_EQ(fired.size(), 4u);  // the second volley, 50 ms after the resume
}

// ---- where and how bullets fly ----

TEST_F(WeaponTest, BulletsLeaveTheMuzzleAQuarterOfTheirWidthAhead) {
    auto v = vehicle("kPlayer", 100, 200);
    auto w = weapon("kWeaponMissile", 1000, v, false, nk::Table::record({{"bullet", "kBulletMissile"},
                                                                          {"bulletType", "player"}}));
    // The arguments are the x and y offsets, the speed, the angle and a flag. The bullet is placed
    // and launched in the call itself, without a tick of the weapon.
    auto b = w->spawnBullet(3, -4, 650, 0, false);
    ASSERT_TRUE(b);
    // kPlayer's muzzle (22, 8), the missile's offsets (4, 6) and the offsets given.
    EXPECT_NEAR(b->x(), 100 + 22 + 4 + 3 + b->width() / 4, 1e-9);
    // That is 210, with no share of the bullet's height: only its width moves it, and only along
    // x.
    EXPECT_NEAR(b->y(), 200 + 8 + 6 - 4, 1e-9);
    EXPECT_EQ(b->xScale(), 1);
    EXPECT_EQ(b->parent(), layer.get());
    EXPECT_TRUE(b->isAlive());
    EXPECT_TRUE(b->body()->isActive());
}

// The y axis points down, so a negative vertical speed means up. At pi / 5 and 500 the bullet goes
// about 404.5 to the left and 293.9 upwards.
TEST_F(WeaponTest, AReversedWeaponFiresLeftMirroredAndTurnsPositiveAnglesUp) {
    auto v = vehicle("kEnemyTank", 200, 300);
    auto w = weapon("kWeaponEnemyTank2", 5000, v, false, nk::Table::record({{"reverseDirection", true}}));
    auto b = w->spawnBullet(0, 0, 500, pi / 5, false);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->xScale(), -1);
    auto vel = b->body()->linearVelocity();
    EXPECT_NEAR(vel.x, -500 * std::cos(pi / 5), 1e-3);
    EXPECT_NEAR(vel.y, -500 * std::sin(pi / 5), 1e-3);
    // kEnemyTank's muzzle (-16, -12), the pattern's offsets (-6, -10), a quarter of the width back.
    EXPECT_NEAR(b->x(), 200 - 16 - 6 - b->width() / 4, 1e-9);
    // 300 - 12 - 10 = 278; the reversal mirrors the image but does not change the sign of the
    // vertical offsets.
    EXPECT_NEAR(b->y(), 300 - 12 - 10, 1e-9);
}

// Aiming replaces the fixed direction to the left by the line to the target, and the angle passed
// in is added to it. Because the image is mirrored by its negative x scale, the rotation needs
// another 180 degrees for the bullet to point where it flies.
TEST_F(WeaponTest, AnAimedReversedBulletFliesAtTheTargetTurnedHalfRound) {
    auto v = vehicle("kEnemyTower", 300, 300);
    auto target = nk::place(nullptr, nk::Group::create());
    target->setPosition(100, 100);
    auto aimed = nk::Table::record({{"aimed", true}, {"reverseDirection", true}});
    auto w = weapon("kWeaponEnemyJetpack", 5000, v, false, aimed, target);
    auto b = w->spawnBullet(0, 0, 500, 0.1, false);
    // Measured from where the bullet was placed at the muzzle, not from the vehicle, whose
    // position differs by the offsets.
    double toTarget = std::atan2(100 - b->y(), 100 - b->x());
    auto vel = b->body()->linearVelocity();
    EXPECT_NEAR(std::atan2(vel.y, vel.x), toTarget + 0.1, 1e-6);
    EXPECT_NEAR(std::hypot(vel.x, vel.y), 500, 1e-3);
    EXPECT_NEAR(b->rotation(), (toTarget + 0.1) * 180 / pi + 180, 1e-9);
    EXPECT_EQ(b->xScale(), -1);

    // Without a target it fires as if not aimed: straight to the left.
    auto blind = weapon("kWeaponEnemyJetpack", 5000, v, false, aimed);
    auto s = blind->spawnBullet(0, 0, 500, 0, false);
    EXPECT_NEAR(s->body()->linearVelocity().x, -500, 1e-3);
    EXPECT_NEAR(s->body()->linearVelocity().y, 0, 1e-3);
    EXPECT_EQ(s->rotation(), 0);
}

// With doubleSpecial set, the values ending in 2x take the place of the plain ones: the other
// bullet, damage 5 instead of 1, and a shot every 200 ms instead of 400.
TEST_F(WeaponTest, ADoubledSpecialTakesTheDoubledValues) {
    auto v = vehicle("kPlayer");
    auto config = nk::Table::record({{"assets", "kWeaponLaser"}, {"bullet", "kBulletLaser1"}, {"damage", 1},
                                     {"shootDelay", 400}, {"bullet2x", "kBulletLaser2"}, {"damage2x", 5},
                                     {"shootDelay2x", 200}, {"doubleSpecial", true}});
    auto w = Weapon::create(layer, v, Value(config), true);
    EXPECT_EQ(w->bulletConfig()->get("assets").asString(), "kBulletLaser2");
    EXPECT_TRUE(w->bulletConfig()->get("penetrates").asBool());
    w->unsilence();
    w->gameObject_start();
    // Stops 10 ms before the sixth shot would be due at 1000.
    run(990, 5);
    ASSERT_EQ(fired.size(), 5u);  // at 0, 200, 400, 600, 800
    EXPECT_EQ(fired[0].bullet->damage(), 5);
    EXPECT_EQ(sounds(), repeated("snd_shoot_laser2", 5));
}

// The images belong to the vehicle's weapon layer, not to the bullet layer, so the weapon has to
// take them off itself. The local pointer keeps the image alive for the check after the weapon has
// let go of it.
TEST_F(WeaponTest, ImagesGoIntoTheWeaponLayerAndRemoveItselfTakesThemOff) {
    auto v = vehicle("kPlayer");
    auto w = Weapon::create(layer, v, Value(nk::Table::record({{"assets", "kWeaponMachineGun"}, {"shootDelay", 200},
                                                                {"images", "kMachineGun2"}})), true);
    ASSERT_EQ(w->images().size(), 1u);
    auto image = w->images()[0];
    EXPECT_EQ(image->parent(), v->weaponLayer().get());
    w->removeItself();
    EXPECT_TRUE(image->removed());
    EXPECT_TRUE(w->images().empty());
}

// ---- what cannot fire ----

struct UnusableCase {
    const char* name;
    const char* id;
    bool dropOffsets;   // the pattern's weaponBulletOffsets entry is gone
    bool bareVehicle;   // the vehicle has no weaponOffsets
    const char* delay;  // a shootDelay of the wrong kind, or nullptr
    const char* named;  // what the warning names
};

// Each row breaks one thing. The last text must appear in exactly one console line, so it has to
// be specific enough not to match another message.
const UnusableCase kUnusable[] = {
    {"UnknownPattern", "kWeaponBanana", false, false, nullptr, "\"kWeaponBanana\" is not a shoot pattern"},
    {"NoPattern", "", false, false, nullptr, "\"\" is not a shoot pattern"},
    {"NoBulletOffsets", "kWeaponEnemyTank1", true, false, nullptr, "no weaponBulletOffsets entry for \"kWeaponEnemyTank1\""},
    {"NoMuzzle", "kWeaponEnemyTank1", false, true, nullptr, "the vehicle of \"kWeaponEnemyTank1\" has no weaponOffsets"},
    {"DelayNotANumber", "kWeaponEnemyTank1", false, false, "soon", "the shootDelay of \"kWeaponEnemyTank1\""},
};

// Prints the case's name in failure messages.
void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

// Derives from WeaponTest to run the cases on the same battlefield.
class WeaponUnusableTest : public WeaponTest, public ::testing::WithParamInterface<UnusableCase> {};

// A weapon that cannot be used is still created: it warns while being built, reports canFire() as
// false and stays quiet. Ten periods of 100 ms and a direct shoot() must bring neither a bullet
// nor a second warning.
TEST_P(WeaponUnusableTest, WarnsOnceNamingItAndNeverFires) {
    const UnusableCase& c = GetParam();
    // The entry is taken out of the shared configuration table before the weapon is created, as
    // the fault has to be found during the build.
    if (c.dropOffsets) NKRequire::require("Configs.ConfigConstants")["weaponBulletOffsets"].asTable()->set(c.id, Value());
    nk::DisplayObjectPtr v = vehicle("kEnemyTank");
    // A plain group stands in for the vehicle, because it carries no weaponOffsets. The pointer
    // has the base display type so that it can hold either.
    if (c.bareVehicle) v = nk::place(nullptr, nk::Group::create());
    auto config = nk::Table::record({{"assets", c.id}, {"shootDelay", 100}});
    // Text replaces the number set one line above, which gives the key a value of the wrong kind.
    if (c.delay) config->set("shootDelay", c.delay);
    auto w = Weapon::create(layer, v, Value(config));
    EXPECT_FALSE(w->canFire());
    w->gameObject_start();
    w->shoot();
    run(1000, 10);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(runtime.console().count("WARNING : Weapon : new - "), 1u);
    EXPECT_EQ(runtime.console().count(c.named), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeaponUnusableTest, ::testing::ValuesIn(kUnusable),
                         [](const ::testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

// With a lifeTime of 1 the flame grows for 300 ms and shrinks for 100. Halfway through the
// shrinking, in-quad has covered 0.5 x 0.5 = 0.25 of the fade, so alpha is 0.75. At 410 ms the
// flame is gone.
TEST_F(WeaponTest, AFlameGrowsThenShrinksFadingAndGoes) {
    auto v = vehicle("kPlayer");
    auto w = Weapon::create(layer, v, Value(nk::Table::record({{"assets", "kWeaponFlame"}, {"bullet", "kBulletFlame"},
        {"shootDelay", 5000}, {"lifeTime", 1}})), true);
    w->unsilence();
    w->gameObject_start();
    run(1);
    // The flame's first volley has three bullets; the second would only come at 0.4 x 5000 = 2000
    // ms.
    ASSERT_EQ(fired.size(), 3u);
    auto flame = fired[0].bullet;
    run(299);  // 300 ms, out-quad, to 2.5
    EXPECT_NEAR(flame->xScale(), 2.5, 0.01);
    EXPECT_NEAR(flame->yScale(), 2.5, 0.01);
    EXPECT_EQ(flame->alpha(), 1);
    run(50);  // half of the 100 ms back to 1, fading (in-quad: a quarter of the way)
    EXPECT_NEAR(flame->alpha(), 0.75, 0.05);
    EXPECT_TRUE(flame->isAlive());
    run(60);
    EXPECT_FALSE(flame->isAlive());
    EXPECT_FALSE(flame->isVisible());
}

// A damage that is not a number becomes 0, and the negative lifeTime gives way to the default
// factor. With 0.05, the 300 + 100 ms of a flame shrink to 20.
TEST_F(WeaponTest, NumbersThatAreNotFiniteTakeTheirDefaults) {
    auto v = vehicle("kPlayer");
    auto w = Weapon::create(layer, v, Value(nk::Table::record({{"assets", "kWeaponFlame"}, {"bullet", "kBulletFlame"},
        {"shootDelay", 1000}, {"damage", std::nan("")}, {"lifeTime", -3}})), true);
    w->unsilence();
    w->gameObject_start();
    run(1);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].bullet->damage(), 0);
    // The flame's default time factor 0.05: grown and faded within 20 ms.
    run(30);
    EXPECT_FALSE(fired[0].bullet->isVisible());
    // All three flames of the volley have ended and wait in the pool for the next shot.
    EXPECT_EQ(w->pool()->size(), 3u);
}

// An empty value in place of the configuration still gives a weapon, with "player" as its bullet
// type but nothing to fire. The module's "new" takes the same arguments in the same order as
// create, the last one making the weapon silenceable.
TEST_F(WeaponTest, NewWithoutARecordIsAnEmptyOneAndTheModuleBuildsIt) {
    auto w = Weapon::create(layer, vehicle("kPlayer"), Value());
    EXPECT_FALSE(w->canFire());
    EXPECT_EQ(w->bulletConfig()->get("bulletType").asString(), "player");
    Value module = NKRequire::require(Weapon::kModulePath);
    Value made = module["new"].call({Value(layer), Value(vehicle("kPlayer")), Value(nk::Table::record({
        {"assets", "kWeaponMachineGun"}, {"shootDelay", 100}})), true})[0];
    ASSERT_TRUE(made.as<Weapon>());
    EXPECT_TRUE(made.as<Weapon>()->canFire());
    EXPECT_TRUE(made.as<Weapon>()->silent());
}

// ---- reuse ----

TEST_F(WeaponTest, BulletsThatGoAreReusedByTheNextShots) {
    // A bullet that goes is hidden and put into the pool, not removed from its layer. The next
    // shot, 100 ms later, takes that same object out again, shows it and leaves the pool empty.
    auto w = weapon("kWeaponEnemyJetpack", 100, vehicle("kEnemyJetpack"));
    w->gameObject_start();
    run(1);
    auto first = fired.at(0).bullet;
    first->stopAndRemove();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->removed());
    EXPECT_EQ(w->pool()->size(), 1u);
    run(100);
    ASSERT_EQ(fired.size(), 2u);
    // Compares pointers: the second shot must use the very same bullet, not an equal new one.
    EXPECT_EQ(fired[1].bullet, first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(w->pool()->size(), 0u);
}

}  // namespace
