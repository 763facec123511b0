/*
 * Follows a bullet from its configuration to its reuse: the defaults and collision bits it takes
 * from a record, what a hit does to the target, the effect and the sound, and how it leaves the
 * display. The configuration tests inspect a bullet that was never started. The later ones put it
 * in flight through fire(), advance the runtime with step(), and read the outcome from hit points,
 * the recorded effects and hits(). A bullet made with a pool is parked there when it stops, while
 * one without a pool is removed.
 */
#include "Screens/ContentGame/Bullet.hpp"

#include <gtest/gtest.h>

#include "Constants.hpp"
#include "Screens/ContentGame/Despawner.hpp"
#include "engine/display/Shapes.hpp"
#include "src/Screens/ContentGame/WeaponFixture.hpp"

namespace {

using namespace weapontest;
using namespace Constants;
using ContentGame::BulletPool;
using nk::Value;

// ---- the configuration check ----

struct ConfigCase {
    // Becomes part of the generated test's name, so it must be unique in the table and hold
    // nothing but letters, digits and underscores.
    const char* name;
    // A function rather than a value, so the table is built inside the test body, when the
    // fixture's runtime is up, and not during static initialization.
    std::function<nk::Value()> config;
    // The type the bullet keeps in its own record. An unknown string such as "boss" is kept as it
    // stands although the bits are then those of a player's bullet.
    const char* type;
    const char* assets;
    bool penetrates;
    // The type adds its own bits to the mask given: a player's bullet has 16 + 1 = 17, and 21 once
    // the record asks for 4; an enemy's has 8 + 1, and 13 with that same 4.
    std::uint16_t category, mask;  // of the body, the despawner's bit included
};

nk::Value with(std::initializer_list<std::pair<const nk::Value, nk::Value>> fields) {
    auto t = nk::Table::make();
    for (const auto& [k, v] : fields) t->set(k, v);
    return Value(t);
}

// A bad field falls back by itself and leaves its neighbours alone: a numeric bulletType becomes
// "player" while the missile asset beside it is kept. Masks must be whole numbers that fit 16
// bits, so "4", 2.5, 70000 and -1 count as not given. Bits are joined by OR, so giving 8 | 4 to an
// enemy's bullet still ends at 13.
const ConfigCase kConfigs[] = {
    {"Nothing", [] { return Value(); }, "player", "kBulletEnemy", false, kMaskHeroBullet, kMaskEnemy | kMaskDespawner},
    {"NotARecord", [] { return Value(12); }, "player", "kBulletEnemy", false, kMaskHeroBullet,
     kMaskEnemy | kMaskDespawner},
    {"WeaponsPlayerBullet", [] { return with({{"assets", "kBulletLaser1"}, {"bulletTargetsMask", 4}, {"penetrates", true}}); },
     "player", "kBulletLaser1", true, 32, 21},
    {"WeaponsEnemyBullet", [] { return with({{"bulletType", "enemy"}, {"bulletTargetsMask", 4}}); }, "enemy",
     "kBulletEnemy", false, 64, 13},
    {"OtherTypeCountsAsPlayer", [] { return with({{"bulletType", "boss"}}); }, "boss", "kBulletEnemy", false, 32, 17},
    {"TypeNotAString", [] { return with({{"bulletType", 1}, {"assets", "kBulletMissile"}}); }, "player",
     "kBulletMissile", false, 32, 17},
    {"UnknownAsset", [] { return with({{"assets", "kBulletBanana"}}); }, "player", "kBulletEnemy", false, 32, 17},
    {"DefaultIsNoAsset", [] { return with({{"assets", "default"}}); }, "player", "kBulletEnemy", false, 32, 17},
    {"PenetratesNotABoolean", [] { return with({{"penetrates", "yes"}}); }, "player", "kBulletEnemy", false, 32, 17},
    {"MasksOfTheWrongKind", [] { return with({{"bulletTargetsMask", "4"}, {"bulletCategoryMask", 2.5}}); }, "player",
     "kBulletEnemy", false, 32, 17},
    {"MasksOutOfRange", [] { return with({{"bulletTargetsMask", 70000}, {"bulletCategoryMask", -1}}); }, "player",
     "kBulletEnemy", false, 32, 17},
    {"ATypeBitAlreadyGivenStaysOne", [] { return with({{"bulletType", "enemy"}, {"bulletTargetsMask", 8 | 4},
                                                       {"bulletCategoryMask", 64}}); },
     "enemy", "kBulletEnemy", false, 64, 13},
};

// GoogleTest finds this by argument lookup and prints the name for a failing case instead of the
// raw bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class BulletConfigTest : public WeaponFixture, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(BulletConfigTest, TakesTheDefaultsAndAddsTheTypesBits) {
    const ConfigCase& c = GetParam();
    auto b = Bullet::create(c.config());
    EXPECT_EQ(b->config()->get("bulletType").asString(), c.type);
    EXPECT_EQ(b->config()->get("assets").asString(), c.assets);
    EXPECT_EQ(b->penetrates(), c.penetrates);
    EXPECT_EQ(b->categoryBits(), c.category);
    EXPECT_EQ(b->maskBits(), c.mask);
    EXPECT_EQ(b->record().get("bodyId").asString(), "kBodyBullet");
    // Creation leaves the body inactive and the damage unset; gameObject_start arms the bullet, so
    // one that is merely created cannot hit.
    EXPECT_FALSE(b->body()->isActive());
    EXPECT_TRUE(b->body()->isSensor());
    EXPECT_FALSE(b->damage());
}

INSTANTIATE_TEST_SUITE_P(Cases, BulletConfigTest, ::testing::ValuesIn(kConfigs),
                         [](const ::testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

// Uses no fixture, so it has to bring up the runtime, the modules and the physics world itself
// before it can create a bullet. The unknown asset and the missing category force the check to
// fill in values, which must land in the bullet's own record.
TEST(BulletConfigCopy, TheRecordGivenIsNotChanged) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    registerModules(runtime.service<nk::ModuleLoader>());
    for (const char* m : {"Constants", "config", "NKConfig"}) NKRequire::require(m);
    runtime.service<nk::physics::World>().start();
    auto given = nk::Table::record({{"assets", "kBulletBanana"}});
    auto b = Bullet::create(Value(given));
    EXPECT_EQ(given->get("assets").asString(), "kBulletBanana");
    EXPECT_FALSE(given->has("bulletCategoryMask"));
}

// ---- hits ----

class BulletTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        effects = std::make_shared<std::vector<nk::Values>>();
        // The listener shares ownership of the vector and drops the first argument, so index 0 of
        // a recorded entry is the effect's name, followed by x, y and the horizontal scale.
        auto fn = nk::makeFunction([e = effects](const nk::Values& a) {
            e->emplace_back(a.begin() + 1, a.end());
            return nk::Values{};
        });
        NKNotification::defaultCenter().registerListener("kHudEffect", fn);
    }
    void TearDown() override {
        // Empties the vector rather than resetting the pointer, because the listener holds the
        // same vector and would otherwise keep the recorded values.
        effects->clear();
        WeaponFixture::TearDown();
    }
    std::shared_ptr<Vehicle> started(const char* assets, double x, double y, double hp = 100) {
        auto v = Vehicle::create(Value(nk::Table::record({{"assets", assets}, {"normalHp", hp}})));
        nk::place(nullptr, v);
        v->setPosition(x, y);
        v->gameObject_start();
        return v;
    }
    // Follows the order of a real shot: create, insert in the layer, place, arm with the damage,
    // then give the speed. Speeds are in points per second, so 600 moves the bullet 10 points per
    // step.
    std::shared_ptr<Bullet> fire(nk::TablePtr config, double x, double y, double vx, double damage = 3,
                                 const std::shared_ptr<BulletPool>& pool = nullptr) {
        auto b = Bullet::create(Value(config), pool);
        layer->insert(b);
        b->setPosition(x, y);
        b->gameObject_start(damage);
        b->body()->setLinearVelocity(vx, 0);
        return b;
    }
    // Names no bulletType, so the default "player" applies and the obstacle bit joins the enemy
    // and despawner bits.
    static nk::TablePtr playerBullet(bool penetrates = false) {
        return nk::Table::record({{"assets", "kBulletPlayerOrange1"}, {"bulletTargetsMask", kMaskObstacle},
                                  {"penetrates", penetrates}});
    }
    static nk::TablePtr enemyBullet() {
        return nk::Table::record({{"bulletType", "enemy"}, {"bulletTargetsMask", kMaskObstacle}});
    }
    // A stand-in for an obstacle column: its body id and its filter.
    std::shared_ptr<nk::DisplayObject> column(double x, double y) {
        auto r = nk::place(nullptr, nk::Rect::create(20, 200));
        r->setPosition(x, y);
        r->record().set("bodyId", "kBodyObstacle");
        nk::physics::BodyPart part;
        part.shape = {-10, -100, 10, -100, 10, 100, -10, 100};
        part.isSensor = true;
        // A contact needs both filters to agree. The enemy bullet's mask includes obstacles, but
        // this mask has no bit for enemy bullets, so they cross the column while the player's stop
        // at it.
        part.filter = {kMaskObstacle, kMaskDespawner | kMaskHeroBullet | kMaskHero, 0};
        world().addBody(r, nk::physics::BodyType::Dynamic, {part})->setGravityScale(0);
        return r;
    }
    // Runs n frames of a sixtieth of a second; step(3) is 50 ms.
    void step(int n = 1) { runtime.runFor(n * 1000.0 / 60); }
    // The hit sounds played, by title (each title plays one of its numbered variants).
    std::vector<std::string> hits() {
        std::vector<std::string> titles;
        // Cuts the trailing digits: the position of the last character that is no digit, plus one,
        // is the length to keep. A name made of digits alone gives npos + 1 = 0 and so an empty
        // title.
        for (std::string s : sounds()) titles.push_back(s.substr(0, s.find_last_not_of("0123456789") + 1));
        return titles;
    }
    std::shared_ptr<std::vector<nk::Values>> effects;
};

TEST_F(BulletTest, TwoTargetsInOneStepAreBothHurtWithOneEffectAndOneRemoval) {
    auto a = started("kEnemyChopperSmall", 200, 160);
    auto b = started("kEnemyChopperSmall", 202, 160);
    // Placed between the two helicopters, which stand 2 points apart, so that it touches both in
    // the same step. Each must lose the full 7 of its 100 points even though the first hit already
    // dooms the bullet.
    auto bullet = fire(playerBullet(), 201, 160, 100, 7);
    step(3);
    EXPECT_EQ(a->normalHp(), 93);
    EXPECT_EQ(b->normalHp(), 93);
    EXPECT_EQ(effects->size(), 1u);
    EXPECT_TRUE(bullet->removed());
    EXPECT_EQ(hits(), (std::vector<std::string>{"snd_bullet_hit_enemy"}))
        << "the second hit of the same step is within the catalogue's 50 ms";
}

TEST_F(BulletTest, AnEnemyBulletCrossesAColumn) {
    column(200, 160);
    // Ten steps of 10 points take it from 230 to about 130, well past the column's left edge at
    // 190.
    auto bullet = fire(enemyBullet(), 230, 160, -600);
    step(10);
    EXPECT_LT(bullet->x(), 150);
    EXPECT_TRUE(bullet->isAlive());
    EXPECT_TRUE(effects->empty());
}

TEST_F(BulletTest, APlayerBulletStopsAtAColumn) {
    column(200, 160);
    auto bullet = fire(playerBullet(), 170, 160, 600);
    step(10);
    EXPECT_TRUE(bullet->removed());
    ASSERT_EQ(effects->size(), 1u);
    EXPECT_EQ(hits(), (std::vector<std::string>{"snd_bullet_hit_obstacle"}));
}

struct DirectionCase {
    const char* name;
    double vx;
    // The hit is shown 2 points further along the flight, and the scale's sign mirrors the effect
    // to face the same way.
    double offset, xScale;
};

void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }

class BulletDirectionTest : public BulletTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(BulletDirectionTest, TheHitShowsTwoPointsAheadFacingTheFlight) {
    const DirectionCase& c = GetParam();
    auto player = started("kPlayer", 200, 160);
    // Starts 3 points short of the player's centre on the side it comes from. At 5 points per
    // step, the leftward bullet goes from 203 to 198 and its effect is expected at 196; the
    // rightward one goes from 197 to 202, with the effect at 204.
    auto bullet = fire(enemyBullet(), 200 - c.vx / 100, 160, c.vx);
    // Where it is when the contact is reported, after one step.
    step();
    double hitX = bullet->x();
    step(2);
    ASSERT_EQ(effects->size(), 1u);
    const nk::Values& e = (*effects)[0];
    EXPECT_EQ(e[0].asString(), "kNormalBulletHit");
    EXPECT_NEAR(e[1].asNumber(), hitX + c.offset, 1e-3);
    EXPECT_NEAR(e[2].asNumber(), 160, 1e-3);
    EXPECT_EQ(e[3].asNumber(), c.xScale);
    EXPECT_EQ(hits(), (std::vector<std::string>{"snd_bullet_hit_player"}));
}

INSTANTIATE_TEST_SUITE_P(Directions, BulletDirectionTest,
                         ::testing::Values(DirectionCase{"Leftward", -300, -2, -1}, DirectionCase{"Rightward", 300, 2, 1}),
                         [](const ::testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

TEST_F(BulletTest, AMissileShowsItsOwnHitEffect) {
    started("kEnemyTank", 200, 160);
    fire(nk::Table::record({{"assets", "kBulletMissile"}}), 198, 160, 100);
    step(3);
    ASSERT_EQ(effects->size(), 1u);
    EXPECT_EQ((*effects)[0][0].asString(), "kMissileBulletHit");
}

TEST_F(BulletTest, AnInvulnerableTargetTakesNoDamageButTheBulletStillHitsAndGoes) {
    auto player = started("kPlayer", 200, 160, 10);
    player->invulnerable = true;
    auto bullet = fire(enemyBullet(), 201, 160, -100, 4);
    step(3);
    EXPECT_EQ(player->normalHp(), 10);
    EXPECT_EQ(effects->size(), 1u);
    EXPECT_TRUE(bullet->removed());
}

TEST_F(BulletTest, APenetratingBulletHurtsEachBodyOnceAndFliesOn) {
    auto a = started("kEnemyChopperSmall", 200, 160);
    auto b = started("kEnemyChopperSmall", 260, 160);
    auto bullet = fire(playerBullet(true), 150, 160, 600, 5);
    // Twenty steps of 10 points carry it from 150 to about 350, through both helicopters. It
    // overlaps each for several steps, yet each loses 5 once, and no effect is shown.
    step(20);
    EXPECT_EQ(a->normalHp(), 95);
    EXPECT_EQ(b->normalHp(), 95);
    EXPECT_TRUE(effects->empty());
    EXPECT_TRUE(bullet->isAlive());
    EXPECT_GT(bullet->x(), 300);
}

TEST_F(BulletTest, StoppingDisarmsIt) {
    auto bullet = fire(playerBullet(), 100, 100, 0, 6);
    // The turn runs as a transition of the game object, so a stop has to cancel it along with the
    // damage and the body.
    bullet->rotate();
    EXPECT_EQ(bullet->damage(), 6);
    EXPECT_TRUE(bullet->gameObject().transition(Value("kRotationTransition")));
    broadcast("kStopGameObjects");
    EXPECT_FALSE(bullet->damage());
    EXPECT_FALSE(bullet->body()->isActive());
    EXPECT_FALSE(bullet->gameObject().transition(Value("kRotationTransition")));
}

TEST_F(BulletTest, RotateTurnsTheImageOnceInTheTimeGiven) {
    auto bullet = fire(playerBullet(), 100, 100, 0);
    bullet->setRotation(30);
    bullet->rotate(1000);
    // The bullet's own rotation returns to 0 and the image turns instead. A quarter of the second
    // gives 90 degrees; after 1250 ms the angle modulo 360 is 90 again, since the turn repeats.
    EXPECT_EQ(bullet->rotation(), 0);
    runtime.runFor(250, 5);
    EXPECT_NEAR(bullet->image()->rotation(), 90, 2);
    runtime.runFor(1000, 5);
    EXPECT_NEAR(std::fmod(bullet->image()->rotation(), 360), 90, 2);
}

// ---- reuse ----

TEST_F(BulletTest, TheDespawnerParksAPooledBulletAndRemovesAnother) {
    auto despawner = ContentGame::Despawner::create();
    despawner->gameObject_start();
    auto pool = std::make_shared<BulletPool>();
    // Both bullets start 15 points inside the frame's left edge and cover 20 per step, so they
    // reach the band at once.
    double left = despawner->left - 5;
    auto pooled = fire(playerBullet(), left + 20, 160, -1200, 3, pool);
    auto loose = fire(playerBullet(), left + 20, 200, -1200);
    step(10);
    EXPECT_TRUE(loose->removed());
    EXPECT_FALSE(pooled->removed());
    EXPECT_FALSE(pooled->isVisible());
    EXPECT_EQ(pool->size(), 1u);
    EXPECT_EQ(pool->take(), pooled);
}

TEST_F(BulletTest, TheDespawnersLateCallLeavesTheBulletsNextFlightAlone) {
    auto despawner = ContentGame::Despawner::create();
    despawner->gameObject_start();
    auto pool = std::make_shared<BulletPool>();
    auto bullet = fire(playerBullet(), despawner->left + 10, 160, -1200, 3, pool);
    // Stops at the frame where the despawner has noted the contact but its timer has not yet run.
    // Ten frames are the limit, and the assertion below catches a miss.
    for (int i = 0; i < 10 && despawner->gameObject().timerCount() == 0; ++i) runtime.frame(1000.0 / 60);
    ASSERT_EQ(despawner->gameObject().timerCount(), 1u) << "the despawner has met it";
    // Before its removal runs, the bullet goes another way and flies again.
    bullet->stopAndRemove();
    ASSERT_EQ(pool->take(), bullet);
    bullet->setPosition(100, 160);
    bullet->setVisible(true);
    bullet->gameObject_start(3);
    // The despawner's pending timer falls due during the new flight and must not end it.
    runtime.frame(1000.0 / 60);
    EXPECT_TRUE(bullet->isAlive());
    EXPECT_TRUE(bullet->isVisible());
}

TEST_F(BulletTest, AWeaponThatGoesTakesItsParkedBulletsOffTheDisplay) {
    auto pool = std::make_shared<BulletPool>();
    auto parked = fire(playerBullet(), 100, 100, 0, 1, pool);
    auto flying = fire(playerBullet(), 100, 140, 0, 1, pool);
    parked->stopAndRemove();
    ASSERT_FALSE(parked->removed());
    // The bullets do not keep the pool alive, so dropping this last reference destroys it and
    // takes the parked bullet along.
    pool.reset();
    EXPECT_TRUE(parked->removed());
    // One still flying is removed when it goes.
    EXPECT_FALSE(flying->removed());
    flying->stopAndRemove();
    EXPECT_TRUE(flying->removed());
}

TEST_F(BulletTest, AReusedBulletHurtsWhatItHitBefore) {
    auto enemy = started("kEnemyChopperSmall", 200, 160);
    auto pool = std::make_shared<BulletPool>();
    auto bullet = fire(playerBullet(), 199, 160, 100, 4, pool);
    step(3);
    ASSERT_EQ(enemy->normalHp(), 96);
    auto again = pool->take();
    ASSERT_EQ(again, bullet);
    // A bullet from the pool must be inserted, placed, shown, started and given its speed anew.
    // Starting also has to forget earlier targets, or the enemy would stay at 96 instead of
    // falling to 92.
    layer->insert(again);
    again->setPosition(199, 160);
    again->setVisible(true);
    again->gameObject_start(4);
    again->body()->setLinearVelocity(100, 0);
    step(3);
    EXPECT_EQ(enemy->normalHp(), 92);
    EXPECT_EQ(effects->size(), 2u);
}

TEST_F(BulletTest, TheModuleMakesABulletFromARecordOrNothing) {
    Value module = NKRequire::require(Bullet::kModulePath);
    // Called without arguments, the constructor gets no record and falls back to the defaults.
    Value made = module["new"].call({})[0];
    ASSERT_TRUE(made.as<Bullet>());
    EXPECT_EQ(made.as<Bullet>()->config()->get("assets").asString(), "kBulletEnemy");
}

}  // namespace
