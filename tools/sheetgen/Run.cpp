// The sheets of a run's vehicles: the player's helicopter with its overlays
// and the enemies.
#include "Bosses.hpp"
#include "Sheets.hpp"
#include "Vehicles.hpp"

using namespace art;

namespace {
// The one canvas of every Chopper-sheet frame: 59 x 63 points.
constexpr int kChopperW = 59 * kMaster, kChopperH = 63 * kMaster;
// The flying fortress's canvas: 446 x 357 points.
constexpr int kFortressW = 446 * kMaster, kFortressH = 357 * kMaster;
}  // namespace

// All frames here go through add, so they share one 59 x 63 canvas and the helicopter's own
// coordinates: an armor, gun or special frame laid over a chopper frame at the same origin lands
// in place without an offset. The canvas is taller than the helicopter because the pods under the
// belly reach down to y 60.
SheetSpec chopperSheet() {
    SheetSpec s = sheet("Chopper-sheet", "assets/ScreenGame", 184, 118);
    // chopper01 is fixed at the origin; the others pack to its right and below.
    s.bins = {{61, 0, 123, 118}, {0, 55, 60, 63}};
    // The draw lambdas stay in the returned spec after this function has ended, so they capture i
    // and level by value; a reference would dangle.
    auto add = [&](const std::string& name, Draw draw) {
        s.frames.push_back(canvasFrame(name, kChopperW, kChopperH, std::move(draw)));
    };
    for (int i = 0; i < 4; ++i) {
        add("chopper0" + std::to_string(i + 1),
            [i](cairo_t* cr, double, double) { helicopter(cr, HeliLook{}, rotorPhase(i)); });
    }
    // front() is chopper01 only because the loop above adds it first; a frame added before it
    // would be pinned here instead. Its 60 x 54 spot leaves one free point before the bins at x 61
    // and y 55, and 61 + 123 and 55 + 63 add up to the sheet's 184 x 118.
    s.frames.front().at = Rect{0, 0, 60, 54};
    s.frames.front().sourceAt = Rect{0, 0, 0, 0};
    for (int level = 1; level <= 3; ++level) {
        add("chopper_armor_" + std::to_string(level),
            [level](cairo_t* cr, double, double) { armor(cr, level); });
    }
    add("small_mg", [](cairo_t* cr, double, double) { gun(cr, Gun::Small); });
    add("big_mg", [](cairo_t* cr, double, double) { gun(cr, Gun::BigMg); });
    add("big_cannon", [](cairo_t* cr, double, double) { gun(cr, Gun::BigCannon); });
    add("special_flamethrower", [](cairo_t* cr, double, double) { special(cr, Special::Flamethrower); });
    add("special_laser", [](cairo_t* cr, double, double) { special(cr, Special::Laser); });
    add("special_missile", [](cairo_t* cr, double, double) { special(cr, Special::Missile); });
    add("special_sing", [](cairo_t* cr, double, double) { special(cr, Special::Singularity); });
    return s;
}

SheetSpec enemiesSheet() {
    SheetSpec s = sheet("Enemies-sheet", "assets/ScreenGame", 1000, 310);
    auto& f = s.frames;
    for (int i = 0; i < 4; ++i) {
        std::string n = "0" + std::to_string(i + 1);
        // At scale 0.8 the 59-point helicopter is 47.2 points wide and fits 48; the big one's 1.3
        // gives 76.7, which fits 78. A new scale needs a new frame size.
        f.push_back(untrimmed("choppersmall" + n, 48, 44, [i](cairo_t* cr, double, double) {
            enemyHelicopter(cr, 0.8, false, rotorPhase(i));
        }));
        f.push_back(frame("chopperbig" + n, 78, 70, [i](cairo_t* cr, double, double) {
            enemyHelicopter(cr, 1.3, true, rotorPhase(i));
        }));
        // These names carry no leading zero: megachopper1 stands beside chopperbig01.
        f.push_back(frame("megachopper" + std::to_string(i + 1), 124, 112, [i](cairo_t* cr, double, double) {
            megaChopper(cr, rotorPhase(i));
        }));
    }
    f.push_back(frame("jetpack01", 34, 40, [](cairo_t* cr, double, double) { jetpackFlyer(cr, 0); }));
    f.push_back(frame("jetpack02", 34, 40, [](cairo_t* cr, double, double) { jetpackFlyer(cr, 1); }));
    f.push_back(frame("tank", 80, 50, [](cairo_t* cr, double, double) { tank(cr); }));
    f.push_back(frame("megatank", 144, 90, [](cairo_t* cr, double, double) { megaTank(cr); }));
    f.push_back(frame("tower", 56, 110, [](cairo_t* cr, double, double) { tower(cr); }));
    // The fortress layers share one full-size canvas, so they stack at a common origin however
    // small the part drawn on each.
    auto fortress = [&](const std::string& name, Draw draw) {
        f.push_back(canvasFrame(name, kFortressW, kFortressH, std::move(draw)));
    };
    for (int v = 1; v <= 2; ++v) {
        bool damaged = v == 2;
        fortress("flyingfortress_" + std::to_string(v) + "_top",
                 [damaged](cairo_t* cr, double, double) { fortressTop(cr, damaged); });
        fortress("flyingfortress_" + std::to_string(v) + "_bottom",
                 [damaged](cairo_t* cr, double, double) { fortressBottom(cr, damaged); });
    }
    for (int m = 1; m <= 6; ++m) {
        fortress("flyingfortress_captain_" + std::to_string(m),
                 [m](cairo_t* cr, double, double) { fortressCaptain(cr, m); });
    }
    for (int p = 1; p <= 4; ++p) {
        fortress("flyingfortress_prop_" + std::to_string(p),
                 [p](cairo_t* cr, double, double) { fortressProp(cr, p); });
    }
    // This one has its own small frame instead of the fortress canvas, so it does not line up with
    // the layers by origin alone.
    f.push_back(frame("flyingfortress_captain_hurt", 58, 24, captainHurt));
    return s;
}
