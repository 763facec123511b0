/*
 * Paints the player's helicopter, its overlays and several enemies with cairo, each at fixed
 * coordinates in points with y running down. The guns, armor and special pods are placed by the
 * helicopter's coordinates, so moving its body, nose or skids means moving them too. The enemy
 * helicopters reuse the same drawing, scaled and mirrored, while the other vehicles have
 * coordinates of their own. Within a drawing the order of calls is the depth: later shapes cover
 * earlier ones. Rotor phases are fractions of a full turn, and nothing is remembered between
 * calls.
 */
#include "Vehicles.hpp"

#include <cmath>

using namespace art;

// The nose points right. The picture repeats after half a turn, since the main blades use absolute
// sine and cosine and the tail blade doubles the angle: phases 0 and 0.5 look the same, so
// animation frames must spread over less than half a turn.
void helicopter(cairo_t* cr, const HeliLook& look, double rotorPhase) {
    const double a = rotorPhase * 2 * kPi;
    // Skids and struts under everything.
    cairo_move_to(cr, 24, 41);
    cairo_line_to(cr, 22, 49);
    cairo_move_to(cr, 44, 41);
    cairo_line_to(cr, 46, 49);
    stroke(cr, ink::outline, 2.2);
    cairo_move_to(cr, 16, 49);
    cairo_line_to(cr, 52, 49);
    cairo_curve_to(cr, 55, 49, 56, 47, 56, 45.5);
    stroke(cr, ink::outline, 2.6);
    // A thin grey line over the 2.6-point dark one leaves the dark showing as the skid's outline.
    cairo_move_to(cr, 16.5, 49);
    cairo_line_to(cr, 52, 49);
    stroke(cr, ink::grey, 1);
    // Tail boom and fin.
    polygon(cr, {{4, 19}, {26, 23}, {26, 32}, {6, 25}});
    shade(cr, look.body);
    polygon(cr, {{1.5, 9}, {7, 9}, {10, 22}, {4, 25}});
    shade(cr, look.body.shade(-0.1));
    // Tail rotor: a blurred disc with one blade.
    ellipse(cr, 6, 17, 5.5, 5.5);
    cairo_set_source_rgba(cr, 0.8, 0.85, 0.88, 0.35);
    cairo_fill(cr);
    // The blade is one line through the hub at twice the main rotor's angle, so it already looks
    // the same again after a quarter turn.
    cairo_move_to(cr, 6 + 5.5 * std::cos(a * 2), 17 + 5.5 * std::sin(a * 2));
    cairo_line_to(cr, 6 - 5.5 * std::cos(a * 2), 17 - 5.5 * std::sin(a * 2));
    stroke(cr, ink::outline, 1.6);
    ellipse(cr, 6, 17, 1.5, 1.5);
    fill(cr, ink::outline);
    // Body.
    cairo_move_to(cr, 20, 22);
    cairo_curve_to(cr, 24, 15, 40, 14, 47, 17);
    cairo_curve_to(cr, 54, 20, 57, 28, 56, 33);
    cairo_curve_to(cr, 55, 40, 48, 43, 38, 43);
    cairo_line_to(cr, 26, 43);
    cairo_curve_to(cr, 19, 43, 17, 30, 20, 22);
    cairo_close_path(cr);
    shade(cr, look.body);
    // Stripes replace the round marking, so look.marking has no effect when they are on.
    if (look.stripes) {
        polygon(cr, {{25, 18.5}, {29, 17.5}, {29, 43}, {25, 43}});
        fill(cr, ink::red);
        polygon(cr, {{8, 21.5}, {12, 22.2}, {12, 26.5}, {8, 25}});
        fill(cr, ink::red);
    } else {
        ellipse(cr, 31, 34, 3.5, 3.5);
        fill(cr, look.marking);
    }
    // Cockpit glass with a glint.
    cairo_move_to(cr, 40, 18);
    cairo_curve_to(cr, 48, 17, 54, 22, 55.5, 30);
    cairo_line_to(cr, 41, 30);
    cairo_close_path(cr);
    shade(cr, look.cockpit, 1.5);
    polygon(cr, {{44, 20}, {47, 19.5}, {44, 27}, {42, 27}});
    fill(cr, Color{1, 1, 1, 0.6});
    // Mast and a four-blade main rotor: each blade pair foreshortens as it turns.
    roundedRect(cr, 33, 10, 5, 7, 1);
    shade(cr, ink::darkmetal, 1.5);
    ellipse(cr, 35.5, 9, 23, 2.6);
    cairo_set_source_rgba(cr, 0.8, 0.85, 0.88, 0.3);
    cairo_fill(cr);
    // The two pairs stand at right angles: at phase 0 back is 1.5 and front 23, at phase 0.25 the
    // reverse. The 1.5 keeps an end-on pair 3 points wide, just enough for its rounded corners,
    // and the full 23 matches the blurred disc and ends at x 58.5, inside the 59-point canvas.
    double back = 21.5 * std::fabs(std::sin(a)) + 1.5;
    double front = 21.5 * std::fabs(std::cos(a)) + 1.5;
    roundedRect(cr, 35.5 - back, 6.8, 2 * back, 2.4, 1.2);
    shade(cr, ink::darkmetal.shade(0.15), 1.2);
    roundedRect(cr, 35.5 - front, 7.8, 2 * front, 3, 1.5);
    shade(cr, ink::darkmetal, 1.5);
    ellipse(cr, 35.5, 9, 2.5, 2);
    shade(cr, ink::grey, 1);
}

// Mounts sit under the nose and barrels point right, ending at x 58 at most so that they stay on
// the 59-point canvas. A value without a case draws nothing.
void gun(cairo_t* cr, Gun which) {
    switch (which) {
        case Gun::Small:
            roundedRect(cr, 42, 41, 7, 5, 1.5);
            shade(cr, ink::darkmetal, 1.5);
            roundedRect(cr, 48, 42.3, 9.5, 2.4, 1);
            shade(cr, ink::gunmetal, 1.3);
            break;
        case Gun::BigMg:
            roundedRect(cr, 40, 40.5, 9, 7, 2);
            shade(cr, ink::darkmetal, 1.5);
            for (double y : {41.5, 44.5}) {
                roundedRect(cr, 48, y, 10, 2.4, 1);
                shade(cr, ink::gunmetal, 1.3);
            }
            break;
        case Gun::BigCannon:
            roundedRect(cr, 38, 40, 11, 9, 2.5);
            shade(cr, ink::darkmetal, 1.5);
            roundedRect(cr, 47, 42, 11, 5, 1.5);
            shade(cr, ink::gunmetal.shade(-0.2), 1.5);
            roundedRect(cr, 55, 41.3, 3, 6.4, 1);
            shade(cr, ink::darkmetal, 1.2);
            break;
    }
}

// Levels build on each other: 1 covers the side, 2 adds the plate by the cockpit, and 3 adds those
// on the tail boom and nose.
void armor(cairo_t* cr, int level) {
    const Color plate = Color::hex(0x8b8f7a);
    auto rivets = [&](double x0, double x1, double y) {
        // Four rivets from x0 to x1: 28 to 45 gives 28, 33.67, 39.33 and 45. The 0.01 keeps the
        // last one when repeated addition lands slightly past x1. The two ends must differ,
        // because a step of zero would never finish.
        for (double x = x0; x <= x1 + 0.01; x += (x1 - x0) / 3) {
            ellipse(cr, x, y, 0.8, 0.8);
            fill(cr, ink::outline.withAlpha(0.7));
        }
    };
    roundedRect(cr, 26, 27, 21, 12, 2.5);
    shade(cr, plate, 1.5);
    rivets(28, 45, 29.5);
    if (level >= 2) {
        polygon(cr, {{28, 19}, {39, 16.5}, {40, 24}, {29, 25}});
        shade(cr, plate.shade(-0.1), 1.5);
        rivets(30, 37, 22);
    }
    if (level >= 3) {
        polygon(cr, {{9, 21}, {22, 23.5}, {22, 30}, {10, 26}});
        shade(cr, plate.shade(-0.15), 1.5);
        roundedRect(cr, 44, 33, 10, 6, 2);
        shade(cr, plate.shade(0.1), 1.5);
    }
}

// The pods start at y 51, just below the skid line, and reach y 60 at the lowest, so the chopper
// canvas must stay taller than that.
void special(cairo_t* cr, Special which) {
    // Pods hang under the belly, between the skids' struts.
    switch (which) {
        case Special::Flamethrower:
            roundedRect(cr, 26, 51, 14, 8, 3);
            shade(cr, ink::red, 1.5);
            roundedRect(cr, 39, 53, 8, 4, 1.2);
            shade(cr, ink::darkmetal, 1.3);
            ellipse(cr, 33, 55, 2, 2);
            fill(cr, ink::gold);
            break;
        case Special::Laser:
            roundedRect(cr, 26, 51.5, 16, 7, 3.5);
            shade(cr, Color::hex(0xd8e2e8), 1.5);
            roundedRect(cr, 41, 53.5, 7, 3, 1.5);
            shade(cr, ink::cyan, 1.2);
            break;
        case Special::Missile:
            for (double y : {51.0, 56.0}) {
                roundedRect(cr, 24, y, 20, 4, 2);
                shade(cr, ink::white, 1.3);
                polygon(cr, {{44, y + 0.2}, {47.5, y + 2}, {44, y + 3.8}});
                shade(cr, ink::red, 1.1);
            }
            break;
        case Special::Singularity:
            roundedRect(cr, 27, 51, 12, 9, 3);
            shade(cr, ink::darkmetal, 1.5);
            ellipse(cr, 42, 55.5, 4, 4);
            shade(cr, ink::purple, 1.5);
            ellipse(cr, 42, 55.5, 1.6, 1.6);
            fill(cr, ink::white);
            break;
    }
}

// Faces right like the player's helicopter, in a space about 26 points wide. The blade pairs swap
// lengths in the same way: at phase 0 the front one reaches 12 points to each side of x 13 and the
// back one only 1.
void drone(cairo_t* cr, double rotorPhase) {
    double a = rotorPhase * 2 * kPi;
    cairo_move_to(cr, 13, 9);
    cairo_line_to(cr, 13, 5);
    stroke(cr, ink::outline, 1.6);
    ellipse(cr, 13, 12.5, 9, 6);
    shade(cr, ink::olive);
    ellipse(cr, 17, 11.5, 3.5, 2.5);
    shade(cr, ink::sand, 1);
    roundedRect(cr, 19, 15, 6, 2, 1);
    shade(cr, ink::gunmetal, 1);
    double front = 11 * std::fabs(std::cos(a)) + 1;
    double back = 11 * std::fabs(std::sin(a)) + 1;
    roundedRect(cr, 13 - back, 2.6, 2 * back, 1.6, 0.8);
    shade(cr, ink::darkmetal.shade(0.15), 1);
    roundedRect(cr, 13 - front, 3.4, 2 * front, 2, 1);
    shade(cr, ink::darkmetal, 1.2);
}

void enemyHelicopter(cairo_t* cr, double scale, bool big, double rotorPhase) {
    HeliLook look;
    look.body = big ? ink::darkmetal : ink::gunmetal;
    look.cockpit = Color::hex(0xc9e4ee);
    look.stripes = true;
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // Together with the flip below this maps x to 59 - x, so the nose at 56 moves to 3 and the
    // enemy faces left. The translation has to come before the flip; the other way round the whole
    // picture would land at negative x.
    cairo_translate(cr, 59, 0);
    cairo_scale(cr, -1, 1);
    helicopter(cr, look, rotorPhase);
    // Drawn before the restore, so the gun is scaled and mirrored with the body: its muzzle at
    // 58.5 ends up at 0.5 before scaling.
    if (big) {
        // A chin gun pointing ahead of it (to the left once mirrored).
        roundedRect(cr, 45, 42, 8, 5, 1.5);
        shade(cr, ink::outline.shade(0.2), 1.3);
        roundedRect(cr, 51, 43.2, 7.5, 2.4, 1);
        shade(cr, ink::gunmetal, 1.2);
    }
    cairo_restore(cr);
}

// frame is 0 or 1 and also serves as an offset: 1 lengthens the flame, whose tip drops from y 35
// to 38, and shifts the feet one point to the right.
void jetpackFlyer(cairo_t* cr, int frame) {
    // Flame first, under the pack.
    double flame = frame == 1 ? 10 : 7;
    cairo_move_to(cr, 19, 27);
    cairo_curve_to(cr, 23, 27 + flame * 0.5, 21, 27 + flame, 19.5, 28 + flame);
    cairo_curve_to(cr, 18, 27 + flame, 16, 27 + flame * 0.5, 19, 27);
    shade(cr, ink::orange, 1.2);
    roundedRect(cr, 15, 12, 8, 15, 2.5);
    shade(cr, ink::gunmetal, 1.5);
    // Body, leaning forward (left), legs trailing.
    cairo_move_to(cr, 16, 27);
    cairo_line_to(cr, 19 + frame, 37);
    cairo_move_to(cr, 13, 27);
    cairo_line_to(cr, 14 + frame, 38);
    stroke(cr, ink::outline, 4.4);
    // The same legs again, 2.4 wide over 4.4, which leaves a one-point dark rim on both sides; the
    // two sets of coordinates must change together.
    cairo_move_to(cr, 16, 27);
    cairo_line_to(cr, 19 + frame, 37);
    cairo_move_to(cr, 13, 27);
    cairo_line_to(cr, 14 + frame, 38);
    stroke(cr, ink::darkmetal.shade(0.2), 2.4);
    roundedRect(cr, 9, 13, 9, 15, 3.5);
    shade(cr, Color::hex(0x6d5a4a), 1.5);
    polygon(cr, {{10, 18}, {17, 17}, {17, 19}, {10, 20}});
    fill(cr, ink::red);
    // Arm and gun pointing left.
    roundedRect(cr, 1, 19, 12, 3, 1);
    shade(cr, ink::darkmetal, 1.3);
    ellipse(cr, 12, 9, 5, 5);
    shade(cr, ink::sand, 1.5);
    roundedRect(cr, 7, 3.5, 10, 5, 2);
    shade(cr, ink::gunmetal, 1.5);
    roundedRect(cr, 7, 7.5, 5, 2.5, 1);
    fill(cr, Color::hex(0x3a2a20));
}

void tank(cairo_t* cr) {
    const Color hull = ink::gunmetal;
    // Barrel, up and to the left.
    cairo_save(cr);
    // The origin moves to the barrel's root, so the barrel turns about that point. With y running
    // down, a positive angle lifts the left end: the tip at (-34, 0) lands near (4, 8). The turret
    // is drawn afterwards and hides the root.
    cairo_translate(cr, 36, 20);
    cairo_rotate(cr, 0.35);
    roundedRect(cr, -34, -2.5, 34, 5, 1.5);
    shade(cr, hull.shade(-0.1), 1.5);
    roundedRect(cr, -36, -3.5, 5, 7, 1.5);
    shade(cr, hull.shade(-0.2), 1.5);
    cairo_restore(cr);
    roundedRect(cr, 26, 11, 26, 15, 6);
    shade(cr, hull);
    polygon(cr, {{29, 15}, {35, 15}, {35, 18}, {29, 18}});
    fill(cr, ink::red);
    polygon(cr, {{6, 24}, {74, 24}, {78, 33}, {2, 33}});
    shade(cr, hull.shade(0.05));
    roundedRect(cr, 3, 33, 74, 13, 6.5);
    shade(cr, ink::outline.shade(0.25));
    // Wheel centres run from x 10 to 70 in steps of 12, at half the height of the track.
    for (int i = 0; i < 6; ++i) {
        ellipse(cr, 10 + i * 12, 39.5, 4.3, 4.3);
        shade(cr, ink::grey.shade(-0.2), 1.2);
    }
}

void tower(cairo_t* cr) {
    const Color stone = Color::hex(0x7d7367);
    polygon(cr, {{12, 40}, {44, 40}, {50, 108}, {6, 108}});
    shade(cr, stone);
    // Joints at y 56, 69, 82 and 95, each one point shorter at both ends than the one above.
    for (int row = 0; row < 4; ++row) {
        cairo_move_to(cr, 10 + row, 56 + row * 13);
        cairo_line_to(cr, 46 - row, 56 + row * 13);
        stroke(cr, stone.shade(-0.35), 1.2);
    }
    roundedRect(cr, 6, 30, 44, 12, 2);
    shade(cr, ink::gunmetal);
    // The battlements reach y 32, two points into the ledge that starts at 30, so no gap shows
    // between them.
    for (int i = 0; i < 4; ++i) {
        roundedRect(cr, 7 + i * 11, 24, 7, 8, 1);
        shade(cr, ink::gunmetal, 1.5);
    }
    // The gun looks left out of the top.
    roundedRect(cr, 0, 15, 24, 5, 1.5);
    shade(cr, ink::darkmetal, 1.5);
    // The dome comes after the barrel to cover its right end, which reaches x 24 while the dome
    // begins at 19.
    ellipse(cr, 28, 19, 9, 8);
    shade(cr, ink::darkmetal.shade(0.1));
    polygon(cr, {{24, 16}, {32, 16}, {32, 19}, {24, 19}});
    fill(cr, ink::red);
    roundedRect(cr, 22, 74, 12, 16, 6);
    fill(cr, ink::outline.shade(0.1));
}
