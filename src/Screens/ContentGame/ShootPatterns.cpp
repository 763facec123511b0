/*
 * Keeps the shot data in one constant table and gives it out whole or by id. The table is built at
 * the first request and lasts until the program ends, so spans and pointers into it can be kept. A
 * row's volley count follows from its gaps, and its angle lists have to match that count.
 */
#include "Screens/ContentGame/ShootPatterns.hpp"

#include <array>
#include <cmath>

namespace ContentGame {

namespace {

// The quarter turn below is 90 degrees, so the flame's kQuarter / 16 is about 5.6 degrees and its
// jitter of kQuarter / 64 about 1.4 degrees.
constexpr double pi = M_PI;
// Flame angles are quarter turns of these fractions, each moved by up to 1/64 of a quarter turn.
constexpr double kQuarter = pi / 2;

// The row count is part of the type: a new row needs a larger size to compile, and a removed row
// without a smaller size would leave a blank pattern at the end.
const std::array<ShootPattern, 18>& table() {
    // A row has either one angle list or one per volley, since anglesOf() uses the volley number
    // as index. kWeaponEnemyMegaTank1 has gaps {60, 60}, hence 3 volleys and 3 lists, due at 1000,
    // 1060 and 1120 ms. For the flame, a shootDelay of 200 puts the second volley 0.4 * 200 = 80
    // ms after the first. Fields left out keep their defaults, and those named must follow the
    // order of the struct.
    static const std::array<ShootPattern, 18> patterns = {{
        {.id = "kWeaponMachineGun", .speed = 800, .angles = {{0}}},
        {.id = "kWeaponMissile", .sound = "ShootMissile", .speed = 650, .angles = {{0}}},
        {.id = "kWeaponLaser", .sound = "ShootLaser1", .soundIfBullet = "kBulletLaser1", .otherSound = "ShootLaser2",
         .speed = 900, .angles = {{0}}},
        {.id = "kWeaponSingularity", .sound = "ShootSingularity1", .soundIfBullet = "kBulletSingularity1",
         .otherSound = "ShootSingularity2", .speed = 400, .angles = {{0}}, .spinning = true},
        {.id = "kWeaponFlame", .speed = 300, .gaps = {0.4}, .gapsOfShootDelay = true,
         .angles = {{-kQuarter / 16, kQuarter / 16, 0}, {-kQuarter / 32, kQuarter / 32}},
         .jitter = kQuarter / 64, .flame = true},
        {.id = "kSideWeaponDrones", .speed = 900, .angles = {{0}}},
        {.id = "kWeaponEnemyJetpack", .sound = "ShootSingle", .speed = 500, .angles = {{0}}},
        {.id = "kWeaponEnemyChopper", .sound = "ShootSingle", .speed = 500, .gaps = {100, 100},
         .angles = {{-0.005 * pi, 0.005 * pi}}},
        {.id = "kWeaponEnemyTower", .sound = "ShootSpread", .soundOnce = true, .speed = 500, .gaps = {50, 50},
         .angles = {{0}}},
        {.id = "kWeaponEnemyTank1", .sound = "ShootRocket", .speed = 400, .angles = {{0}}},
        {.id = "kWeaponEnemyTank2", .sound = "ShootSingle", .speed = 500, .firstDelay = 1000, .gaps = {350, 350},
         .angles = {{pi / 5}}},
        {.id = "kWeaponEnemyChopperBig1", .sound = "ShootRocket", .speed = 400, .angles = {{0}}},
        {.id = "kWeaponEnemyChopperBig2", .sound = "ShootSingle", .speed = 500, .firstDelay = 500, .gaps = {100, 100},
         .angles = {{0, 0.06 * pi, -0.06 * pi}}},
        {.id = "kWeaponEnemyMegaChopper1", .sound = "ShootSingle", .speed = 500, .firstDelay = 2200,
         .gaps = {200, 200, 200, 400, 200, 200, 200}, .angles = {{0, 0.2 * pi, -0.2 * pi}}},
        {.id = "kWeaponEnemyMegaChopper2", .sound = "ShootRocket", .speed = 700, .firstDelay = 1000,
         .gaps = {120, 120, 400, 120, 120}, .angles = {{0}}},
        {.id = "kWeaponEnemyMegaTank1", .sound = "ShootSingle", .speed = 500, .firstDelay = 1000, .gaps = {60, 60},
         .angles = {{pi / 8, pi / 8 + 0.26, pi / 8 - 0.26},
                    {pi / 8, pi / 8 + 0.18, pi / 8 - 0.18},
                    {pi / 8, pi / 8 + 0.10, pi / 8 - 0.10}}},
        {.id = "kWeaponEnemyMegaTank2", .sound = "ShootRocket", .speed = 500, .firstDelay = 2200,
         .gaps = {200, 200, 200, 400, 200, 200, 200}, .angles = {{0}}},
        {.id = "kWeaponEnemyFlyingFortress", .sound = "ShootSingle", .speed = 350, .gaps = {70, 70},
         .angles = {{0, -0.04 * pi, 0.04 * pi}}},
    }};
    return patterns;
}

}  // namespace

std::span<const ShootPattern> shootPatterns() { return table(); }

const ShootPattern* findShootPattern(std::string_view id) {
    // Bound by reference so that the address returned is that of the table's row; a copy would be
    // gone once the loop ended.
    for (const ShootPattern& p : table())
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace ContentGame
