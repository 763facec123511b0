/*
 * Turns loosely typed configuration records into typed definitions, giving values of the wrong
 * type a default or leaving them empty. A weapon's reader assembles a bullet record from its own
 * keys and passes it to the bullet reader; a wave's reader does the same for each of its spawn
 * records. Bullets and weapons work on a copy of the record, the face, and write values back into
 * it for lookups by name. A vehicle keeps the record it was given and builds a new face at each
 * request, while a wave uses its record as the face directly.
 */
#include "Screens/ContentGame/RunDefs.hpp"

#include <cmath>

#include "Configs/ConfigConstants.hpp"
#include "Constants.hpp"
#include "engine/core/Numbers.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace ContentGame {

namespace {

using nk::Value;

Value constants() { return NKRequire::require(ConfigConstants::kModulePath); }

// Keeps "not given" apart from 0: a collision damage of 0 costs nothing, whereas none costs every
// hit point.
std::optional<double> numberIn(const Value& v) {
    if (!v.isNumber()) return std::nullopt;
    return v.asNumber();
}

// Collision bits from data: a whole number that fits, else none.
std::uint16_t bitsOf(const Value& v) {
    if (!v.isNumber()) return 0;
    // Both 65536 and 2.5 give 0 here, so a bad mask adds no bits to those the caller ORs in.
    return nk::toInteger<std::uint16_t>(v.asNumber(), nk::Fraction::Refuse, 0, 0xFFFF).value_or(0);
}

// The doubled key of a doubled special weapon, else the key itself.
Value keyOf(nk::Table& config, const char* key, bool doubled) {
    // There is no fall back to the plain key: a doubled weapon without "damage2x" gets the
    // caller's default, not its "damage".
    return doubled ? config.get(std::string(key) + "2x") : config.get(key);
}

}  // namespace

VehicleDef VehicleDef::read(const Value& config) {
    VehicleDef d;
    Value c = constants();
    Value id = config["assets"];
    // The id must be a string found among the player assets to be taken as it is; anything else
    // goes through the enemy list, which settles unknown ids.
    d.assets = id.isString() && c["playerValidAssets"][id].truthy()
                   ? id.asString()
                   : ConfigConstants::validAsset(c["enemyValidAssets"].asTable(), id);
    if (config["normalHp"].isNumber()) d.normalHp = config["normalHp"].asNumber();
    if (config["obstacleHp"].isNumber()) d.obstacleHp = config["obstacleHp"].asNumber();
    d.collisionDamage = numberIn(config["collisionDamage"]);
    d.coinsOnDeath = config["coinsOnDeath"];
    d.score = config["score"];
    d.hasLifeBar = config["hasLifeBar"].truthy();
    d.armor = config["armor"];
    // A key that is present but holds no number gives a radius of 0; a missing key leaves the
    // optional empty, which means no magnet.
    if (config.isTable() && config.asTable()->has("magnetRadius")) d.magnetRadius = config["magnetRadius"].asNumber(0);
    // Looked up by the checked asset, not the record's id, so a replaced asset comes with its own
    // offsets.
    d.weaponOffsets = c["vehicleWeaponOffsets"][Value(d.assets)];
    d.centerOffsets = c["vehicleCenterOffsets"][Value(d.assets)];
    if (config.isTable()) d.given = config.asTable();
    return d;
}

nk::TablePtr VehicleDef::face() const {
    // Works on a copy, so the writes below leave the given record as it was.
    auto t = given ? NKTable::copy(given) : nk::Table::make();
    if (!given) {
        // The fields a record would have given as they are.
        if (collisionDamage) t->set("collisionDamage", *collisionDamage);
        if (!coinsOnDeath.isNil()) t->set("coinsOnDeath", coinsOnDeath);
        if (!score.isNil()) t->set("score", score);
        if (hasLifeBar) t->set("hasLifeBar", true);
        if (!armor.isNil()) t->set("armor", armor);
        if (magnetRadius) t->set("magnetRadius", *magnetRadius);
    }
    // Set after the copy so that the checked values win: an unknown asset or a non-numeric
    // normalHp in the record is overwritten here.
    t->set("assets", assets);
    t->set("normalHp", normalHp);
    t->set("obstacleHp", obstacleHp);
    t->set("weaponOffsets", weaponOffsets);
    t->set("centerOffsets", centerOffsets);
    return t;
}

BulletDef BulletDef::read(const Value& config) {
    BulletDef d;
    d.face = config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make();
    auto& cfg = *d.face;
    // The type is settled first because the masks below depend on it.
    if (!cfg.get("bulletType").isString()) cfg.set("bulletType", "player");
    d.bulletType = cfg.get("bulletType").asString();
    // Every type other than "enemy" gets the player's bits.
    bool enemy = d.bulletType == "enemy";
    // The record can only add bits to the type's own. A player weapon passes kMaskObstacle, so its
    // bullets target obstacles and enemies; an enemy weapon's target obstacles and the hero.
    d.targetBits = bitsOf(cfg.get("bulletTargetsMask")) | (enemy ? Constants::kMaskHero : Constants::kMaskEnemy);
    d.categoryBits = bitsOf(cfg.get("bulletCategoryMask")) | (enemy ? Constants::kMaskEnemyBullet : Constants::kMaskHeroBullet);
    // Written back so that the face shows the completed masks, as the typed fields do.
    cfg.set("bulletTargetsMask", d.targetBits);
    cfg.set("bulletCategoryMask", d.categoryBits);
    d.assets = ConfigConstants::validAsset(constants()["bulletValidAssets"].asTable(), cfg.get("assets"));
    cfg.set("assets", d.assets);
    if (!cfg.get("penetrates").isBoolean()) cfg.set("penetrates", false);
    d.penetrates = cfg.get("penetrates").asBool();
    return d;
}

namespace {
// Drops the fraction, so 2.9 becomes 2; a value that is no number, or does not convert, becomes 0.
long long wholeOf(const Value& v) {
    return nk::toInteger<long long>(v.asNumber(0), nk::Fraction::Truncate).value_or(0);
}

std::optional<SpawnDef::Delay> delayOf(const Value& range) {
    if (!range.isTable()) return std::nullopt;
    // Only a range that is no table turns the chain off; a table lacking "min" or "max" still
    // gives a delay, with 0 for that end.
    return SpawnDef::Delay{wholeOf(range["min"]), wholeOf(range["max"])};
}
}  // namespace

SpawnDef SpawnDef::read(const Value& config) {
    SpawnDef d;
    d.enemySpawnDelay = delayOf(config["enemySpawnDelay"]);
    d.obstacleSpawnDelay = delayOf(config["obstacleSpawnDelay"]);
    d.coinSpawnDelay = delayOf(config["coinSpawnDelay"]);
    Value distribution = config["enemyDistribution"];
    if (distribution.isTable()) {
        // An empty table still makes a list, an empty one, which differs from having no
        // distribution.
        auto& weights = d.enemyDistribution.emplace();
        distribution.asTable()->forEach([&](const Value& suffix, const Value& weight) {
            weights.push_back({suffix, weight.asNumber(0)});
        });
    }
    return d;
}

WaveDef WaveDef::read(const nk::TablePtr& record) {
    WaveDef d;
    d.face = record;
    d.index = static_cast<std::size_t>(wholeOf(record->get("index")));
    d.duration = numberIn(record->get("duration"));
    // The field's own initial value serves as the fallback, so the defaults stay in one place, the
    // header.
    d.scrollTime = record->get("scrollTime").asNumber(d.scrollTime);
    d.chanceOfItemEnemy = record->get("chanceOfItemEnemy").asNumber(d.chanceOfItemEnemy);
    Value gap = record->get("obstacleGapSize");
    d.gapMin = gap["min"].asNumber(d.gapMin);
    d.gapMax = gap["max"].asNumber(d.gapMax);
    Value spawns = record->get("spawnConfigs");
    // Record lists count from 1, and a missing list gives no spawns.
    for (std::size_t i = 1; spawns.isTable() && i <= spawns.asTable()->length(); ++i)
        d.spawns.push_back(SpawnDef::read(spawns[static_cast<double>(i)]));
    return d;
}

WeaponDef WeaponDef::read(const Value& config) {
    WeaponDef d;
    d.face = config.isTable() ? NKTable::copy(config.asTable()) : nk::Table::make();
    nk::Table& cfg = *d.face;
    bool doubled = cfg.get("doubleSpecial").asBool();
    // Numbers from data: a damage or a flame time that is no finite number (or a negative time) takes its default.
    double damage = keyOf(cfg, "damage", doubled).asNumber(0);
    d.damage = std::isfinite(damage) ? damage : 0;
    d.shootDelay = keyOf(cfg, "shootDelay", doubled).asNumber(0);
    double life = keyOf(cfg, "lifeTime", doubled).asNumber(kDefaultLifeTime);
    d.lifeTime = std::isfinite(life) && life >= 0 ? life : kDefaultLifeTime;
    d.aimed = cfg.get("aimed").truthy();
    d.reversed = cfg.get("reverseDirection").truthy();
    d.images = cfg.get("images");
    Value assets = cfg.get("assets");
    d.assets = assets.asString("");
    // The obstacle mask is an extra here; BulletDef::read adds the bit for the bullet's type.
    // Penetration is looked up by the weapon's asset, not by the bullet's.
    d.bullet = BulletDef::read(Value(nk::Table::record({
        {"assets", keyOf(cfg, "bullet", doubled)},
        {"bulletTargetsMask", Constants::kMaskObstacle},
        {"penetrates", constants()["weaponBulletPenetrates"][assets].truthy()},
        {"bulletType", cfg.get("bulletType").isString() ? cfg.get("bulletType") : Value("player")},
    })));
    d.face->set("bulletConfig", Value(d.bullet.face));
    return d;
}

}  // namespace ContentGame

