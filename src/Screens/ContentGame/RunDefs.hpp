#pragma once
// The definitions of what a run spawns, typed and read once (an enemy kind's
// and its weapons' when a level first spawns it, a special weapon's at its
// first pick-up of the run, a weapon's bullets with the weapon's definition,
// the level's waves when its waves manager is made),
// from the same data as the module records: the vehicles' tunables and the
// level's modifiers, the weapons' entries and the configuration constants.
// Spawns read these fields; each object's `record()` keeps the text's field
// names as a face filled from its definition when it is built, for every
// lookup by path.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Configs/LevelData.hpp"
#include "engine/core/Value.hpp"

namespace ContentGame {

struct VehicleDef {
    // The asset id: a player asset, else an enemy asset (an unknown one becomes the enemies' default).
    std::string assets;
    // Hit points when whole (points of damage; 1 when not given).
    double normalHp = 1;
    // Obstacle columns it survives touching (touches; 1 when not given).
    double obstacleHp = 1;
    // What touching it costs another vehicle (hit points); none: every hit point.
    std::optional<double> collisionDamage;
    // Coins thrown at its death (coins; nil: one) and its kill's score (points), as given.
    nk::Value coinsOnDeath, score;
    // A life bar over it (enemies).
    bool hasLifeBar = false;
    // The armour's image id (nil: none) and the magnet's base radius (points; none: no magnet).
    nk::Value armor;
    std::optional<double> magnetRadius;
    // Offsets {x, y} of its muzzle and of its centre from its position (points), from the constants by asset.
    nk::Value weaponOffsets, centerOffsets;
    // The record it was read from: a vehicle made from a record keeps the
    // record's other fields in its face (null: the face is these fields alone).
    nk::TablePtr given;

    // From a configuration record (nil or no record: the defaults).
    static VehicleDef read(const nk::Value& config);
    // The record face: the given fields and these, under the text's names.
    nk::TablePtr face() const;
};

struct BulletDef {
    // The bullet's asset id (an unknown one becomes the bullets' default).
    std::string assets;
    // "player" or "enemy": whose bullet it is.
    std::string bulletType = "player";
    // Collision bits (16-bit masks): what it is and what it hits; the type's bit is always in.
    std::uint16_t categoryBits = 0, targetBits = 0;
    // Goes on through what it hits.
    bool penetrates = false;
    // The record face (`config`), shared by the bullets of the definition.
    nk::TablePtr face;

    // From a configuration record {assets, bulletType, bulletTargetsMask, bulletCategoryMask, penetrates}.
    static BulletDef read(const nk::Value& config);
};

// A spawn configuration as a wave plays it.
struct SpawnDef {
    // A delay drawn as a whole number of ms from [min, max], both ends included.
    struct Delay {
        long long min = 0, max = 0;
    };
    // One enemy type of the draw: its type key's suffix and its weight (0 to 1000).
    struct Weight {
        nk::Value suffix;
        double weight = 0;
    };
    // The delays before each next enemy, column and coin swarm (ms); none: that chain does not run.
    std::optional<Delay> enemySpawnDelay, obstacleSpawnDelay, coinSpawnDelay;
    // The enemies' weights, in the order the draw walks them; none: no enemies.
    std::optional<std::vector<Weight>> enemyDistribution;

    // From a configuration record {enemySpawnDelay, obstacleSpawnDelay, coinSpawnDelay, enemyDistribution}.
    static SpawnDef read(const nk::Value& config);
};

// A wave of a level, read from its checked record (WaveReader::read).
struct WaveDef {
    // Its place in the level's waves (from 1).
    std::size_t index = 1;
    // How long it lasts (ms); none: until no enemy answers the roll call.
    std::optional<double> duration;
    // The time the scenery takes to scroll by (ms): the battlefield's and the coins' speed.
    double scrollTime = LevelData::kScrollTime.fallback;
    // The chance that an enemy drops a pick-up (0 to 1).
    double chanceOfItemEnemy = LevelData::kChanceOfItemEnemy.fallback;
    // The free gap a column leaves (points), drawn from [gapMin, gapMax).
    double gapMin = LevelData::kGapMin.fallback, gapMax = LevelData::kGapMax.fallback;
    std::vector<SpawnDef> spawns;
    // The record it was read from, the wave's face for lookups by field.
    nk::TablePtr face;

    static WaveDef read(const nk::TablePtr& record);
};

struct WeaponDef {
    // Time factor of a flame bullet's grow and fade when none is given (1: 300 ms and 100 ms).
    static constexpr double kDefaultLifeTime = 0.05;

    // The shoot pattern's id (ShootPatterns; also the key of its bullet offsets and penetration in the constants).
    std::string assets;
    // Damage of each bullet (hit points; 0 when not a finite number).
    double damage = 0;
    // Time between shots (ms; a weapon whose delay is no positive finite number never fires).
    double shootDelay = 0;
    // Time factor of a flame bullet's grow and fade (a factor; the default when not a finite number >= 0).
    double lifeTime = kDefaultLifeTime;
    // Bullets fly at the weapon's target / leftward.
    bool aimed = false, reversed = false;
    // The key of its frames in the constants' `weaponImages` (nil: no images).
    nk::Value images;
    // What it fires: `bullet` (or `bullet2x` for a doubled special weapon), of its `bulletType`.
    BulletDef bullet;
    // The record face (`config`): the given record and `bulletConfig`, the bullets' face; shared by the
    // weapons of the definition.
    nk::TablePtr face;

    // From a configuration record {assets, bullet, damage, shootDelay, lifeTime, aimed, reverseDirection,
    // bulletType, images}; a true `doubleSpecial` reads the `...2x` keys of damage, shootDelay, lifeTime and bullet.
    static WeaponDef read(const nk::Value& config);
};

}  // namespace ContentGame
