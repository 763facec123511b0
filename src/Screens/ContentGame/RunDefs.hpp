#pragma once
// The definitions of what a run spawns, typed and read once (an enemy kind's
// and its weapons' when a level first spawns it, a special weapon's at its
// first pick-up of the run, a weapon's bullets with the weapon's definition),
// from the same data as the module records: the vehicles' tunables and the
// level's modifiers, the weapons' entries and the configuration constants.
// Spawns read these fields; each object's `record()` keeps the text's field
// names as a face filled from its definition when it is built, for every
// lookup by path.
#include <cstdint>
#include <optional>
#include <string>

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
