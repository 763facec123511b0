// The run's pools: every kind of enemy, pick-up, column and bullet the run
// spawns goes back to its pool when it goes and comes out again as it first
// came, record and all, so that nothing a spawn meets can tell a reused object
// from a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "Screens/ContentGame/BodyKind.hpp"
#include "Screens/ContentGame/Bullet.hpp"
#include "Screens/ContentGame/Coin.hpp"
#include "Screens/ContentGame/Obstacle.hpp"
#include "Screens/ContentGame/PickupConfigs.hpp"
#include "Screens/ContentGame/RunPools.hpp"
#include "Screens/ContentGame/TunableRanges.hpp"
#include "Screens/ContentGame/Vehicle.hpp"
#include "Screens/ContentGame/Weapon.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTagsManager.hpp"
#include "src/Screens/ContentGame/WavesFixture.hpp"

namespace {

using namespace ContentGame;
using nk::Table;
using nk::Value;

// What a spawned enemy shows to the rest of the run, its place aside.
std::string faceOf(Vehicle& v) {
    std::string face = v.record().get("bodyId").toString();
    for (const char* key : {"assets", "normalHp", "coinsOnDeath", "score", "collisionDamage", "hasLifeBar"})
        face += std::string(" ") + key + "=" + v.config()->get(key).toString();
    face += " hp=" + std::to_string(v.normalHp()) + "/" + std::to_string(v.obstacleHp());
    face += v.isVisible() ? " shown" : " hidden";
    face += v.isAlive() ? " alive" : " stopped";
    face += v.invulnerable ? " invulnerable" : "";
    face += " alpha=" + std::to_string(v.alpha());
    Value weapons = v.record().get("weapons");
    for (std::size_t i = 1; weapons.isTable() && i <= weapons.asTable()->length(); ++i) {
        auto w = weapons[static_cast<double>(i)].as<Weapon>();
        face += " weapon(" + w->config()->get("assets").toString() + "," + w->config()->get("damage").toString() +
                "," + w->config()->get("shootDelay").toString() + (w->active() ? ",active)" : ",idle)");
    }
    Value controller = v.record().get("controller");
    face += controller.isNil() ? " no controller" : " controlled";
    return face;
}

// The face names every field of the definition as the text does.
void expectFaceOfDefinition(Vehicle& v) {
    const VehicleDef& d = v.def();
    const nk::TablePtr& face = v.config();
    EXPECT_EQ(v.record().get("config").asTable(), face);
    EXPECT_EQ(face->get("assets"), Value(d.assets));
    EXPECT_EQ(face->get("normalHp"), Value(d.normalHp));
    EXPECT_EQ(face->get("obstacleHp"), Value(d.obstacleHp));
    EXPECT_EQ(face->get("collisionDamage"), d.collisionDamage ? Value(*d.collisionDamage) : Value());
    EXPECT_EQ(face->get("coinsOnDeath"), d.coinsOnDeath);
    EXPECT_EQ(face->get("score"), d.score);
    EXPECT_EQ(face->get("hasLifeBar").truthy(), d.hasLifeBar);
    EXPECT_EQ(face->get("weaponOffsets"), d.weaponOffsets);
    EXPECT_EQ(face->get("centerOffsets"), d.centerOffsets);
}

struct Kind {
    const char* suffix;
    bool reused;  // the fortress's layer groups leave the display for good: it is built again
};
const Kind kKinds[] = {{"ChopperSmall", true}, {"MinionChopper", true}, {"ChopperBig", true},
                       {"Jetpack", true},      {"Tank", true},          {"Tower", true},
                       {"MegaChopper", true},  {"MegaTank", true},      {"FlyingFortress", false}};

class RunPoolsTest : public wavestest::WavesFixture, public ::testing::WithParamInterface<Kind> {};

TEST_P(RunPoolsTest, AnEnemyComesBackFromItsPoolAsItFirstCame) {
    const Kind& kind = GetParam();
    std::string key = std::string("kEnemy") + kind.suffix;
    auto m = makeManager(level({{10000, {"Nothing"}, 0, 0, 0, 1500}}));
    m->gameObject_start(hero);
    auto spawn = Table::record({{"enemyDistribution", Table::record({{kind.suffix, 1}})}});

    auto first = m->spawnEnemy(spawn, false);
    step();
    // The record's face is the definition's: the tunables of its kind, the body's kind as text.
    auto stats = NKTagsManager::getTable(key, TunableRanges::run());
    EXPECT_EQ(first->record().get("bodyId"), Value("kBodyVehicle"));
    EXPECT_EQ(first->assets(), key);
    EXPECT_EQ(first->config()->get("normalHp").asNumber(), stats->get("normalHp").asNumber(0));
    EXPECT_EQ(first->config()->get("score"), stats->get("score"));
    EXPECT_EQ(first->config()->get("coinsOnDeath"), stats->get("coinsOnDeath"));
    Value weapons = stats->get("weapons");
    ASSERT_EQ(first->record().get("weapons").asTable()->length(), weapons.isTable() ? weapons.asTable()->length() : 0);
    expectFaceOfDefinition(*first);
    EXPECT_TRUE(first->def().hasLifeBar);
    EXPECT_EQ(first->def().normalHp, stats->get("normalHp").asNumber(0));
    EXPECT_TRUE(first->def().weaponOffsets.isTable());
    std::string face = faceOf(*first);
    nk::Handle<Vehicle> firstLife = first->handle();
    EXPECT_EQ(firstLife.get(), first.get());

    // Gone as the despawner takes it, then spawned again.
    first->stopAndRemove();
    EXPECT_EQ(first->parked(), kind.reused);
    EXPECT_EQ(first->removed(), !kind.reused);
    // Parked, it is gone to whatever held it by handle (a magnet's pull, a pick-up's collector).
    if (kind.reused) {
        EXPECT_EQ(firstLife.get(), nullptr);
    }
    auto second = m->spawnEnemy(spawn, false);
    step();
    EXPECT_EQ(second == first, kind.reused);
    EXPECT_EQ(faceOf(*second), face);
    expectFaceOfDefinition(*second);
    EXPECT_TRUE(controllerOf(*second)->isAlive());
    // Taken again, it is a new vehicle to those handles, with a handle of its own.
    if (kind.reused) {
        EXPECT_EQ(firstLife.get(), nullptr);
    }
    EXPECT_EQ(second->handle().get(), second.get());

    // Destroyed in the fight: the game takes it off (back to the pool), and the next is the same again.
    second->die();
    second->stopAndRemove();
    auto third = m->spawnEnemy(spawn, false);
    step();
    EXPECT_EQ(third == first, kind.reused);
    EXPECT_EQ(faceOf(*third), face);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RunPoolsTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.suffix); });

class RunEnemyStock : public wavestest::WavesFixture {
protected:
    static std::shared_ptr<BulletPool> gunPool(Vehicle& v) {
        return v.record().get("weapons")[1].as<Weapon>()->pool();
    }
};

TEST_F(RunEnemyStock, ALevelBuildsTheRegularEnemiesOfItsWavesAheadAndTheirGunsShareTheirBullets) {
    // A wave of jet packs and small choppers, then the fortress's (a boss, built when it comes).
    auto m = makeManager(level({{10000, {"Level1_waveC"}, 0, 0, 0, 1500}, {10000, {"FlyingFortress"}, 0, 0, 0, 1500}}));
    auto& jetpacks = m->pools().enemies(Value("kEnemyJetpack"));
    EXPECT_EQ(jetpacks.parkedCount(), WavesManager::kEnemyStock);
    EXPECT_EQ(m->pools().enemies(Value("kEnemyChopperSmall")).parkedCount(), WavesManager::kEnemyStock);
    EXPECT_EQ(m->pools().enemies(Value("kEnemyFlyingFortress")).parkedCount(), 0u);
    EXPECT_TRUE(enemies().empty());  // in no layer until they come

    m->gameObject_start(hero);
    auto spawn = Table::record({{"enemyDistribution", Table::record({{"Jetpack", 1}})}});
    auto a = m->spawnEnemy(spawn, false);
    auto b = m->spawnEnemy(spawn, false);
    step();
    EXPECT_EQ(jetpacks.parkedCount(), WavesManager::kEnemyStock - 2);
    EXPECT_EQ(enemies().size(), 2u);
    EXPECT_TRUE(controllerOf(*a)->isAlive());
    expectFaceOfDefinition(*a);
    // One pool for the guns of the kind, filled for the stock (nothing fired yet).
    EXPECT_EQ(gunPool(*a), gunPool(*b));
    EXPECT_EQ(gunPool(*a)->size(), WavesManager::kEnemyStock * WavesManager::kBulletsInFlight);
}

class RunPickupPools : public wavestest::WavesFixture {};

// A pick-up's face: its record, scale, alpha, visibility, body and state (a
// started drop's speed is a draw of its own, left out then).
std::string faceOf(Pickup& p, bool withSpeed = true) {
    std::string face = p.record().get("isSprite").toString() + " " + p.config()->get("frames").toString();
    face += " scale=" + std::to_string(p.xScale()) + " alpha=" + std::to_string(p.alpha());
    face += p.isVisible() ? " shown" : " hidden";
    face += p.body()->isActive() ? " active" : " inactive";
    if (withSpeed)
        face += " v=" + std::to_string(p.body()->linearVelocity().x) + "," + std::to_string(p.body()->linearVelocity().y);
    face += " gravity=" + std::to_string(p.body()->gravityScale());
    face += p.isAlive() ? " alive" : " stopped";
    return face;
}

TEST_F(RunPickupPools, EveryPickupComesBackFromItsPoolAsItFirstCame) {
    RunPools pools;
    std::vector<std::pair<std::string, std::function<std::shared_ptr<Pickup>()>>> kinds = {
        {"swarm coin", [&] { return pools.swarmCoin(); }},
        {"thrown coin", [&] { return pools.thrownCoin(); }},
        {"thrown gem", [&] { return pools.thrownGem(); }},
    };
    for (std::size_t i = 1; i <= PickupConfigs::list()->length(); ++i)
        kinds.emplace_back("drop " + std::to_string(i), [&pools, i] { return pools.drop(i); });
    for (const auto& [name, take] : kinds) {
        SCOPED_TRACE(name);
        auto first = take();
        std::string built = faceOf(*first);
        layer("itemLayer")->insertAt(1, first);
        first->setPosition(screen().centerX, screen().centerY);
        first->start({1500.0});
        step(30);
        std::string started = faceOf(*first, false);
        // Thrown: falling, as an enemy throws it.
        first->body()->setGravityScale(1);
        first->body()->setLinearVelocity(40, -80);
        step(5);
        first->die();
        EXPECT_TRUE(first->parked());
        EXPECT_FALSE(first->removed());
        auto second = take();
        EXPECT_EQ(second, first);
        EXPECT_EQ(faceOf(*second), built);
        layer("itemLayer")->insertAt(1, second);
        second->setPosition(screen().centerX, screen().centerY);
        second->start({1500.0});
        step(30);
        EXPECT_EQ(faceOf(*second, false), started);
        second->stopAndRemove();
    }
}

TEST_F(RunPickupPools, APickupBuiltAloneIsRemovedAsBefore) {
    auto coin = Coin::create();
    layer("itemLayer")->insert(coin);
    coin->start({1500.0});
    coin->die();
    EXPECT_TRUE(coin->removed());
    EXPECT_FALSE(coin->parked());
}

// What a column shows to the rest of the run: its record, shape, tiles, body and state.
std::string faceOf(Obstacle& o) {
    std::string face = o.record().get("bodyId").toString() + (o.hanging() ? " hanging" : " standing");
    face += " blocks=" + std::to_string(o.blockCount()) + " x=" + std::to_string(o.x()) + " y=" + std::to_string(o.y());
    for (std::size_t i = 1; i <= o.numChildren(); ++i) {
        auto tile = o.childAt(i);
        nk::Bounds b = tile->contentBounds();
        face += " tile(" + std::to_string(tile->y()) + "," + std::to_string(tile->yScale()) + "," +
                std::to_string(b.height()) + ")";
    }
    const auto& body = o.body();
    for (const auto& part : body->parts()) {
        face += " part(";
        for (double v : part.shape) face += std::to_string(v) + ",";
        face += std::to_string(part.filter.categoryBits) + "," + std::to_string(part.filter.maskBits) +
                (part.isSensor ? ",sensor)" : ")");
    }
    face += body->isActive() ? " active" : " inactive";
    face += " kind=" + std::to_string(static_cast<int>(kindOf(body, o)));
    face += o.isVisible() ? " shown" : " hidden";
    face += o.isAlive() ? " alive" : " stopped";
    face += " alpha=" + std::to_string(o.alpha());
    return face;
}

struct ColumnKind {
    bool hanging;
    double gapSize, otherGapOfTheShape;  // two gaps that leave the same middle blocks
    const char* name;
};
const ColumnKind kColumnKinds[] = {{false, 250, 230, "StandingBaseAndCapOnly"},
                                   {false, 60, 50, "StandingThreeBlocks"},
                                   {true, 250, 240, "HangingCapOnly"},
                                   {true, 60, 70, "HangingFourBlocks"}};

class RunObstaclePools : public wavestest::WavesFixture, public ::testing::WithParamInterface<ColumnKind> {
protected:
    std::shared_ptr<Obstacle> take(RunPools& pools, double gapSize) {
        return pools.obstacle({gapSize, despawner, background, GetParam().hanging}, layer("obstacleLayer").get());
    }
};

TEST_P(RunObstaclePools, AColumnComesBackFromItsPoolAsItFirstCame) {
    const ColumnKind& kind = GetParam();
    ASSERT_EQ(Obstacle::blockCountFor(kind.gapSize, kind.hanging),
              Obstacle::blockCountFor(kind.otherGapOfTheShape, kind.hanging));
    ContentGame::notifyIngame("scrollTimeChanged", {1500.0});  // the ground moves
    RunPools pools;
    auto first = take(pools, kind.gapSize);
    // The face is that of its shape: its side, the blocks its gap leaves, the body kind as text.
    EXPECT_EQ(first->record().get("bodyId"), Value("kBodyObstacle"));
    EXPECT_EQ(kindOf(first->body(), *first), BodyKind::Obstacle);
    EXPECT_EQ(first->hanging(), kind.hanging);
    EXPECT_EQ(first->blockCount(), Obstacle::blockCountFor(kind.gapSize, kind.hanging));
    EXPECT_EQ(static_cast<int>(first->numChildren()), first->blockCount() + (kind.hanging ? 1 : 2));
    EXPECT_EQ(layer("obstacleLayer")->childAt(layer("obstacleLayer")->numChildren()), first);
    std::string built = faceOf(*first);
    first->gameObject_start();
    step(30);
    EXPECT_LT(first->x(), screen().screenRight);  // on its way in
    std::string started = faceOf(*first);

    // Gone as the despawner takes it: parked, stopped and hidden where it waited at first.
    first->stopAndRemove();
    EXPECT_TRUE(first->parked());
    EXPECT_FALSE(first->removed());
    EXPECT_FALSE(first->body()->isActive());
    // Another column comes last in the layer; the parked one is taken again above it.
    auto other = pools.obstacle({kind.gapSize, despawner, background, !kind.hanging}, layer("obstacleLayer").get());
    EXPECT_NE(other, first);
    auto second = take(pools, kind.otherGapOfTheShape);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(second->parked());
    EXPECT_EQ(layer("obstacleLayer")->childAt(layer("obstacleLayer")->numChildren()), second);
    EXPECT_EQ(faceOf(*second), built);
    second->gameObject_start();
    step(30);
    EXPECT_EQ(faceOf(*second), started);

    // A column built alone goes for good.
    auto alone = Obstacle::create({kind.gapSize, despawner, background, kind.hanging}, layer("obstacleLayer").get());
    alone->stopAndRemove();
    EXPECT_TRUE(alone->removed());
    EXPECT_FALSE(alone->parked());
}

INSTANTIATE_TEST_SUITE_P(EveryShape, RunObstaclePools, ::testing::ValuesIn(kColumnKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class RunBulletPools : public wavestest::WavesFixture {};

// What a bullet in flight shows to the rest of the run (its flight number aside).
std::string faceOf(Bullet& b) {
    std::string face = b.record().get("bodyId").toString() + " damage=" + b.record().get("damage").toString();
    face += " at=" + std::to_string(b.x()) + "," + std::to_string(b.y());
    face += " rotation=" + std::to_string(b.rotation()) + "/" + std::to_string(b.image()->rotation());
    face += " scale=" + std::to_string(b.xScale()) + "," + std::to_string(b.yScale());
    face += " alpha=" + std::to_string(b.alpha());
    face += b.isVisible() ? " shown" : " hidden";
    face += b.body()->isActive() ? " active" : " inactive";
    auto v = b.body()->linearVelocity();
    face += " v=" + std::to_string(v.x) + "," + std::to_string(v.y);
    face += b.isAlive() ? " alive" : " stopped";
    return face;
}

// The record face names every field of the definition as the text does, and the body follows it.
void expectFaceOfDefinition(Bullet& b, const BulletDef& d) {
    const nk::TablePtr& face = b.config();
    EXPECT_EQ(b.record().get("config").asTable(), face);
    EXPECT_EQ(face, d.face);
    EXPECT_EQ(face->get("assets"), Value(d.assets));
    EXPECT_EQ(face->get("bulletType"), Value(d.bulletType));
    EXPECT_EQ(face->get("bulletTargetsMask"), Value(d.targetBits));
    EXPECT_EQ(face->get("bulletCategoryMask"), Value(d.categoryBits));
    EXPECT_EQ(face->get("penetrates"), Value(d.penetrates));
    EXPECT_EQ(b.categoryBits(), d.categoryBits);
    EXPECT_EQ(b.maskBits(), d.targetBits | Constants::kMaskDespawner);
    EXPECT_EQ(b.penetrates(), d.penetrates);
}

TEST_F(RunBulletPools, EveryBulletComesBackFromItsWeaponsPoolAsItFirstCame) {
    std::vector<std::string> kinds;
    NKRequire::require(ConfigConstants::kModulePath)["bulletImages"].asTable()->forEach(
        [&](const Value& id, const Value&) { kinds.push_back(id.asString()); });
    std::sort(kinds.begin(), kinds.end());
    ASSERT_FALSE(kinds.empty());
    const double heroX = hero->x(), heroY = hero->y();
    for (const std::string& kind : kinds) {
        const char* type = kind == "kBulletEnemy" ? "enemy" : "player";
        auto gun = Weapon::create(layer("bulletLayer"), hero,
                                  Value(Table::record({{"assets", "kWeaponMachineGun"}, {"bullet", kind}, {"damage", 2},
                                                       {"shootDelay", 100}, {"bulletType", type}})),
                                  true);
        const BulletDef& def = gun->def().bullet;
        ASSERT_EQ(def.assets, kind);
        for (bool spinning : {false, true}) {
            SCOPED_TRACE(kind + (spinning ? " spinning" : ""));
            hero->setPosition(heroX, heroY);
            auto first = gun->spawnBullet(0, 0, 300, 0.25, spinning);
            ASSERT_TRUE(first);
            expectFaceOfDefinition(*first, def);
            std::string spawned = faceOf(*first);
            double flight = first->record().get("flight").asNumber();
            step(10);
            std::string flown = faceOf(*first);

            // Gone mid-change: a flame while it grows and fades, a spinning bullet mid-turn.
            first->setScale(2.5, 2.5);
            first->setAlpha(0.5);
            first->image()->setRotation(40);
            first->stopAndRemove();
            EXPECT_EQ(gun->pool()->size(), 1u);
            EXPECT_FALSE(first->isVisible());
            EXPECT_FALSE(first->body()->isActive());
            EXPECT_TRUE(first->record().get("damage").isNil());
            hero->setPosition(heroX, heroY);
            auto second = gun->spawnBullet(0, 0, 300, 0.25, spinning);
            EXPECT_EQ(second, first);
            EXPECT_EQ(gun->pool()->size(), 0u);
            expectFaceOfDefinition(*second, def);
            EXPECT_EQ(faceOf(*second), spawned);
            // A new flight: what met the first takes it for a new bullet.
            EXPECT_EQ(second->record().get("flight").asNumber(), flight + 1);
            step(10);
            EXPECT_EQ(faceOf(*second), flown);
            second->stopAndRemove();
        }
    }
}

}  // namespace
