#include "Screens/ContentGame/TunableRanges.hpp"

namespace TunableRanges {

const NKTagsManager::FieldRanges& run() {
    static const NKTagsManager::FieldRanges ranges{
        // scroll
        {"scrollFactors", {1, 8, true}},
        {"scrollFactors[]", {0.1, 16}},
        // survivor
        {"kSurvivorScore", {0, 100000, true}},
        // player: Box2D takes gravity scales and damping of this size; the start
        // lies on the screen
        {"kPlayerUpGravity", {-10, 10}},
        {"kPlayerDownGravity", {-10, 10}},
        {"kPlayerUpDamping", {0, 50}},
        {"kPlayerDownDamping", {0, 50}},
        {"kPlayerInvulnerabilityTime", {0, 60000}},
        {"kPlayerStartXScreenWidthFactor", {0, 1}},
        // enemy
        {"kEnemyDamping", {0, 50}},
        // coin: a swarm is at most kMaxCoinColumns x kMaxCoinRows coins
        {"kCoinColumnsMin", {1, kMaxCoinColumns, true}},
        {"kCoinColumnsMax", {1, kMaxCoinColumns, true}},
        {"kCoinRowsMin", {1, kMaxCoinRows, true}},
        {"kCoinRowsMax", {1, kMaxCoinRows, true}},
        // gem
        {"kGemSpawnChance", {0, 1}},
        // powerup
        {"kMagnetSpecialTime", {0, 120000}},
        {"kScoreMultiplierSpecialTime", {0, 120000}},
        // enemy types
        {"normalHp", {1, 1000000}},
        {"coinsOnDeath", {0, kMaxCoinsOnDeath, true}},
        {"score", {0, 100000, true}},
        {"collisionDamage", {0, 10000}},
        {"weapons", {0, kMaxEnemyWeapons, true}},
        {"damage", {0, 1000}},
        {"shootDelay", {100, 60000}},
    };
    return ranges;
}

}  // namespace TunableRanges
