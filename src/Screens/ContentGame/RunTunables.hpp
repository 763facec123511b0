#pragma once
// The tunables the run's frame reads, as typed fields read once when a level
// starts from the same data as the module records (the game screen's
// constants: remote values in their ranges, else the defaults; the
// configuration constants), so no hit, kill or spawn looks a constant up by
// its name. The module records keep their fields for every other reader.
#include "engine/core/Value.hpp"

namespace ContentGame {

struct RunTunables {
    // Linear damping of an enemy's body (kEnemyDamping; Box2D's 1/s, 0-50).
    double enemyDamping = 0;
    // Chance that a kill throws a gem instead of coins (kGemSpawnChance; 0-1).
    double gemSpawnChance = 0;
    // The helicopter's x (kPlayerStartX; points from the screen's left).
    double playerStartX = 0;
    // What a rescued survivor scores (kSurvivorScore; points, before the multiplier).
    double survivorScore = 0;
    // A coin swarm's columns and rows, drawn between min and max (kCoinColumnsMin ...; coins).
    nk::Value coinColumnsMin, coinColumnsMax, coinRowsMin, coinRowsMax;
    // The player's asset ids (playerValidAssets; a set of ids, never null).
    nk::TablePtr playerAssets;
    // The sound of a vehicle's death by asset id (vehicleDeathSounds; never null).
    nk::TablePtr deathSounds;
};

// The tunables of the runtime's run, read at their first use.
const RunTunables& runTunables();
// Reads them again: a level's start.
void readRunTunables();

}  // namespace ContentGame
