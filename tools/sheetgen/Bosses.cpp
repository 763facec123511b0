#include "Bosses.hpp"

#include <cmath>

#include "artkit/Paint.hpp"

using namespace art;

namespace {

const Color kBossHull = ink::darkmetal.shade(-0.25);
const Color kGlass = Color::hex(0xc9e4ee);

// Small dark dots along a line, for plate seams.
void rivets(cairo_t* cr, double x0, double y0, double x1, double y1, int count, double r = 0.9) {
    for (int i = 0; i < count; ++i) {
        double t = count > 1 ? double(i) / (count - 1) : 0.5;
        ellipse(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, r);
        fill(cr, ink::outline.withAlpha(0.7));
    }
}

// Four blades about (cx, y) seen from the side: each pair foreshortens as it turns.
void rotor(cairo_t* cr, double cx, double y, double length, double angle) {
    double back = length * std::fabs(std::sin(angle)) + 1.5;
    double front = length * std::fabs(std::cos(angle)) + 1.5;
    roundedRect(cr, cx - back, y - 1.6, 2 * back, 2.6, 1.3);
    shade(cr, ink::darkmetal.shade(0.15), 1.2);
    roundedRect(cr, cx - front, y - 1, 2 * front, 3.2, 1.6);
    shade(cr, ink::darkmetal, 1.5);
}

}  // namespace

void megaChopper(cairo_t* cr, double rotorPhase) {
    const double a = rotorPhase * 2 * kPi;
    // Wheels on short struts.
    for (auto [x, y] : {std::pair{30.0, 88.0}, {74.0, 86.0}}) {
        cairo_move_to(cr, x, y - 8);
        cairo_line_to(cr, x, y);
        stroke(cr, ink::outline, 2.4);
        ellipse(cr, x, y, 3.6, 3.6);
        shade(cr, ink::outline.shade(0.3), 1.2);
    }
    // Tail boom and an H tail: two fins, no tail rotor.
    polygon(cr, {{80, 40}, {117, 45}, {117, 53}, {82, 62}});
    shade(cr, kBossHull);
    polygon(cr, {{104, 53}, {120, 50}, {120, 56}, {104, 58}});
    shade(cr, kBossHull.shade(0.1), 1.5);
    for (double x : {106.0, 114.0}) {
        polygon(cr, {{x, 50}, {x + 3, 28}, {x + 7, 28}, {x + 7, 55}});
        shade(cr, x > 110 ? kBossHull : kBossHull.shade(0.12), 1.5);
    }
    polygon(cr, {{94, 43.5}, {99, 44.2}, {99, 57.5}, {94, 58.7}});
    fill(cr, ink::red);
    // Engines on the roof, exhausts at the back.
    roundedRect(cr, 46, 25, 38, 11, 4);
    shade(cr, ink::darkmetal, 1.8);
    roundedRect(cr, 82, 27, 7, 7, 2);
    shade(cr, ink::outline.shade(0.2), 1.2);
    // The armoured hull: a wedge nose, a flat belly.
    polygon(cr, {{4, 58}, {14, 44}, {30, 36}, {50, 33}, {80, 33}, {90, 40},
                 {91, 52}, {84, 70}, {70, 80}, {32, 82}, {14, 76}, {6, 67}});
    shade(cr, kBossHull, 2.2);
    rivets(cr, 40, 40, 80, 40, 6);
    cairo_move_to(cr, 36, 40);
    cairo_line_to(cr, 38, 78);
    cairo_move_to(cr, 62, 36);
    cairo_line_to(cr, 62, 79);
    stroke(cr, ink::outline.withAlpha(0.5), 1.1);
    // Red star roundel on the flank.
    ellipse(cr, 74, 56, 7, 7);
    shade(cr, ink::white.shade(-0.1), 1.4);
    star(cr, 74, 56.5, 5.8, 2.4, 5);
    fill(cr, ink::red);
    // Tandem canopies, the pilot's above and behind the gunner's.
    polygon(cr, {{13, 47}, {21, 39.5}, {33, 37.5}, {35, 47}});
    shade(cr, kGlass, 1.6);
    polygon(cr, {{35, 37}, {40, 28.5}, {53, 27.5}, {55, 37}});
    shade(cr, kGlass, 1.6);
    polygon(cr, {{22, 41}, {26, 40}, {23, 45}, {20, 45}});
    fill(cr, Color{1, 1, 1, 0.6});
    polygon(cr, {{42, 30.5}, {46, 30}, {43, 35}, {40, 35}});
    fill(cr, Color{1, 1, 1, 0.6});
    // Red nose band.
    polygon(cr, {{6.5, 62}, {12, 50}, {15.5, 51.5}, {10.5, 71.5}});
    fill(cr, ink::red);
    // Stub wing with a rocket pod under it.
    polygon(cr, {{42, 60}, {78, 57}, {80, 62}, {44, 66}});
    shade(cr, ink::darkmetal, 1.6);
    roundedRect(cr, 40, 65, 32, 9, 4.5);
    shade(cr, ink::gunmetal, 1.6);
    polygon(cr, {{40, 66}, {33, 69.5}, {40, 73}});
    shade(cr, ink::red, 1.2);
    for (double x : {46.0, 52.0, 58.0, 64.0}) {
        cairo_move_to(cr, x, 66);
        cairo_line_to(cr, x, 73);
    }
    stroke(cr, ink::outline.withAlpha(0.45), 1);
    // The chin gun: a ball turret with three barrels.
    ellipse(cr, 21, 81, 6, 5.5);
    shade(cr, ink::darkmetal, 1.6);
    roundedRect(cr, 4, 79, 17, 4.6, 1.5);
    shade(cr, ink::gunmetal, 1.3);
    cairo_move_to(cr, 6, 81.3);
    cairo_line_to(cr, 17, 81.3);
    stroke(cr, ink::outline.withAlpha(0.6), 0.9);
    // Coaxial rotors turning against each other on one mast.
    roundedRect(cr, 55, 12, 6, 14, 1.5);
    shade(cr, ink::darkmetal, 1.5);
    ellipse(cr, 58, 16, 56, 6.5);
    cairo_set_source_rgba(cr, 0.8, 0.85, 0.88, 0.3);
    cairo_fill(cr);
    rotor(cr, 58, 20, 52, a);
    rotor(cr, 58, 11, 52, -a + kPi / 4);
    ellipse(cr, 58, 20, 3, 2.2);
    shade(cr, ink::grey, 1);
    ellipse(cr, 58, 11, 3, 2.2);
    shade(cr, ink::grey, 1);
}

void megaTank(cairo_t* cr) {
    const Color hull = kBossHull.shade(0.08), turret = kBossHull;
    // Antenna and exhaust stacks behind everything.
    cairo_move_to(cr, 118, 16);
    cairo_line_to(cr, 131, 3);
    stroke(cr, ink::outline, 1.4);
    for (auto [x, y] : {std::pair{127.0, 27.0}, {134.0, 31.0}}) {
        roundedRect(cr, x, y, 5.5, 20, 1.5);
        shade(cr, ink::gunmetal.shade(-0.2), 1.5);
        roundedRect(cr, x - 0.8, y - 1, 7, 3, 1);
        fill(cr, ink::outline);
    }
    // Twin barrels straight ahead (left) from a heavy mantlet.
    for (double y : {28.5, 36.5}) {
        roundedRect(cr, 6, y - 2.5, 44, 5, 1.5);
        shade(cr, turret.shade(0.05), 1.5);
        roundedRect(cr, 2, y - 3.6, 8, 7.2, 1.5);
        shade(cr, turret.shade(-0.1), 1.4);
    }
    // Rocket box on the turret's roof, rockets pointing ahead.
    for (double y : {7.0, 12.5}) {
        polygon(cr, {{85, y - 2.2}, {78, y}, {85, y + 2.2}});
        shade(cr, ink::red, 1.1);
    }
    roundedRect(cr, 83, 3, 36, 13, 2.5);
    shade(cr, ink::gunmetal.shade(-0.15), 1.8);
    cairo_move_to(cr, 83, 9.8);
    cairo_line_to(cr, 119, 9.8);
    stroke(cr, ink::outline.withAlpha(0.5), 1);
    // The tall angular turret with its cupola and mantlet.
    roundedRect(cr, 60, 8, 15, 8, 3.5);
    shade(cr, turret.shade(0.1), 1.5);
    polygon(cr, {{50, 47}, {55, 21}, {70, 13}, {116, 13}, {129, 22}, {131, 47}});
    shade(cr, turret, 2.2);
    roundedRect(cr, 42, 22, 15, 21, 3);
    shade(cr, turret.shade(-0.1), 1.8);
    star(cr, 96, 30, 7.5, 3.1, 5);
    fill(cr, ink::red);
    rivets(cr, 62, 42, 124, 42, 8);
    rivets(cr, 72, 17, 114, 17, 6);
    // Hull with a sloped front; armour skirt over the tracks.
    polygon(cr, {{3, 64}, {16, 46}, {128, 44}, {141, 55}, {141, 64}});
    shade(cr, hull, 2.2);
    roundedRect(cr, 8, 68, 132, 20, 10);
    shade(cr, ink::outline.shade(0.25), 2);
    for (int i = 0; i < 26; ++i) {
        cairo_move_to(cr, 13 + i * 5, 85.5);
        cairo_line_to(cr, 13 + i * 5, 87.5);
    }
    stroke(cr, ink::grey.shade(-0.4), 1);
    ellipse(cr, 16, 76, 6.5, 6.5);
    shade(cr, ink::grey.shade(-0.3), 1.3);
    star(cr, 132, 76, 7.5, 5.5, 9);
    shade(cr, ink::grey.shade(-0.3), 1.3);
    ellipse(cr, 132, 76, 2.2, 2.2);
    fill(cr, ink::outline);
    for (int i = 0; i < 6; ++i) {
        ellipse(cr, 31 + i * 16.5, 79, 5.5, 5.5);
        shade(cr, ink::grey.shade(-0.2), 1.2);
        ellipse(cr, 31 + i * 16.5, 79, 1.8, 1.8);
        fill(cr, ink::outline.withAlpha(0.8));
    }
    roundedRect(cr, 14, 56, 122, 13, 2);
    shade(cr, hull.shade(-0.1), 1.8);
    cairo_rectangle(cr, 20, 61, 110, 3);
    fill(cr, ink::red);
    rivets(cr, 20, 58.5, 130, 58.5, 10, 0.8);
    rivets(cr, 20, 66.5, 130, 66.5, 10, 0.8);
}

namespace {
// The fortress's layout on its canvas (points): envelope above, gondola below,
// the bridge window in the envelope's bow.
constexpr double kEnvelopeX = 60, kEnvelopeY = 24, kEnvelopeW = 330, kEnvelopeH = 110;
constexpr double kGondolaX = 100, kGondolaY = 150, kGondolaW = 270, kGondolaH = 96;
constexpr double kBridgeX = 173, kBridgeY = 66, kBridgeW = 44, kBridgeH = 46;
constexpr double kPropX = 400, kPropY = 198;  // the rear propeller's hub

// The parts are laid out a little larger than drawn: this scale about the
// canvas's centre keeps the four fortress parts within the sheet.
void fortressCanvas(cairo_t* cr) {
    constexpr double kScale = 0.95, kCentreX = 446 / 2.0, kCentreY = 357 / 2.0;
    cairo_translate(cr, kCentreX, kCentreY);
    cairo_scale(cr, kScale, kScale);
    cairo_translate(cr, -kCentreX, -kCentreY);
}

void bridgeWindow(cairo_t* cr) { roundedRect(cr, kBridgeX, kBridgeY, kBridgeW, kBridgeH, 7); }

void envelope(cairo_t* cr) {
    ellipse(cr, kEnvelopeX + kEnvelopeW / 2, kEnvelopeY + kEnvelopeH / 2, kEnvelopeW / 2, kEnvelopeH / 2);
}

// Scorch marks where the fortress has been hit.
void blasts(cairo_t* cr, std::initializer_list<std::pair<double, double>> at, double r) {
    for (auto [x, y] : at) {
        star(cr, x, y, r, r * 0.42, 7);
        fill(cr, ink::outline.withAlpha(0.8));
        ellipse(cr, x, y, r * 0.3, r * 0.3);
        fill(cr, ink::orange.withAlpha(0.8));
    }
}
}  // namespace

void fortressTop(cairo_t* cr, bool damaged) {
    fortressCanvas(cr);
    const Color skin = damaged ? Color::hex(0x5e5046) : Color::hex(0x6f6152);
    // Cross fins at the tail (right).
    polygon(cr, {{kEnvelopeX + kEnvelopeW - 60, kEnvelopeY + 20}, {kEnvelopeX + kEnvelopeW + 8, kEnvelopeY - 6},
                 {kEnvelopeX + kEnvelopeW + 8, kEnvelopeY + 50}, {kEnvelopeX + kEnvelopeW - 40, kEnvelopeY + 55}});
    shade(cr, ink::darkmetal);
    // A twin-gun turret on the back.
    roundedRect(cr, 226, 18, 40, 7, 2);
    shade(cr, ink::gunmetal, 2);
    roundedRect(cr, 230, 25, 36, 6, 2);
    shade(cr, ink::gunmetal, 2);
    roundedRect(cr, 258, 17, 44, 24, 10);
    shade(cr, ink::darkmetal, 2.5);
    envelope(cr);
    shade(cr, skin, 3);
    // Armour plates: ribs, and a darker riveted cap over the bow.
    cairo_save(cr);
    envelope(cr);
    cairo_clip(cr);
    for (int i = 1; i < 6; ++i) {
        double x = kEnvelopeX + kEnvelopeW * i / 6.0;
        cairo_move_to(cr, x, kEnvelopeY);
        cairo_line_to(cr, x, kEnvelopeY + kEnvelopeH);
        stroke(cr, skin.shade(-0.3), 2);
    }
    cairo_rectangle(cr, kEnvelopeX, kEnvelopeY, 84, kEnvelopeH);
    shade(cr, ink::darkmetal.shade(0.1), 3);
    for (double y = kEnvelopeY + 16; y < kEnvelopeY + kEnvelopeH; y += 16) rivets(cr, kEnvelopeX + 80, y, kEnvelopeX + 80, y, 1, 1.4);
    cairo_restore(cr);
    envelope(cr);
    cairo_set_source_rgb(cr, ink::outline.r, ink::outline.g, ink::outline.b);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // The red band and star on the stern half.
    roundedRect(cr, 250, kEnvelopeY + 42, 110, 24, 6);
    shade(cr, ink::red, 2);
    star(cr, 305, kEnvelopeY + 54, 10, 4.2, 5);
    fill(cr, ink::outline);
    if (damaged) blasts(cr, {{120.0, 110.0}, {262.0, 104.0}, {340.0, 48.0}}, 14);
    // The bridge: an armoured frame round an open window that the captain fills.
    roundedRect(cr, kBridgeX - 8, kBridgeY - 8, kBridgeW + 16, kBridgeH + 16, 12);
    shade(cr, ink::gunmetal, 2.5);
    for (double y : {kBridgeY - 4, kBridgeY + kBridgeH + 4}) rivets(cr, kBridgeX + 4, y, kBridgeX + kBridgeW - 4, y, 5, 1.2);
    bridgeWindow(cr);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    stroke(cr, ink::outline, 2);
}

void fortressBottom(cairo_t* cr, bool damaged) {
    fortressCanvas(cr);
    const Color hull = damaged ? ink::darkmetal.shade(-0.2) : ink::darkmetal;
    // Struts up to the envelope.
    for (double x : {kGondolaX + 40, kGondolaX + kGondolaW - 60}) {
        cairo_move_to(cr, x, kGondolaY + 6);
        cairo_line_to(cr, x + 8, kEnvelopeY + kEnvelopeH);
        stroke(cr, ink::outline, 5);
    }
    // Guns pointing left.
    for (double y : {kGondolaY + 50, kGondolaY + 72}) {
        roundedRect(cr, kGondolaX - 40, y, 60, 9, 2);
        shade(cr, ink::gunmetal, 2.5);
        roundedRect(cr, kGondolaX - 42, y - 1.5, 10, 12, 2);
        shade(cr, ink::darkmetal, 2);
    }
    cairo_move_to(cr, kGondolaX, kGondolaY + 20);
    cairo_line_to(cr, kGondolaX + kGondolaW, kGondolaY);
    cairo_line_to(cr, kGondolaX + kGondolaW - 20, kGondolaY + kGondolaH);
    cairo_line_to(cr, kGondolaX + 30, kGondolaY + kGondolaH);
    cairo_close_path(cr);
    shade(cr, hull, 3);
    // An armoured prow plate.
    polygon(cr, {{kGondolaX + 2, kGondolaY + 21}, {kGondolaX + 56, kGondolaY + 16}, {kGondolaX + 60, kGondolaY + kGondolaH},
                 {kGondolaX + 30, kGondolaY + kGondolaH}});
    shade(cr, hull.shade(-0.15), 2.5);
    rivets(cr, kGondolaX + 52, kGondolaY + 24, kGondolaX + 56, kGondolaY + 88, 6, 1.3);
    for (int i = 0; i < 5; ++i) {
        ellipse(cr, kGondolaX + 100 + i * 28, kGondolaY + 40, 7, 7);
        shade(cr, Color::hex(0xf5d76e), 2);
    }
    cairo_rectangle(cr, kGondolaX + 60, kGondolaY + 64, 170, 8);
    fill(cr, ink::red);
    // The propeller's shaft at the rear.
    roundedRect(cr, kGondolaX + kGondolaW - 40, kPropY - 4, kPropX - (kGondolaX + kGondolaW - 40), 8, 3);
    shade(cr, ink::gunmetal, 2);
    if (damaged) blasts(cr, {{200.0, 182.0}, {300.0, 220.0}}, 13);
}

void fortressCaptain(cairo_t* cr, int mood) {
    fortressCanvas(cr);
    const double cx = kBridgeX + kBridgeW / 2, top = kBridgeY;  // face rows count from the window's top
    const Color coat = Color::hex(0x2b3a66);
    cairo_save(cr);
    bridgeWindow(cr);
    cairo_clip(cr);
    // The bridge behind him.
    cairo_pattern_t* cabin = cairo_pattern_create_linear(0, kBridgeY, 0, kBridgeY + kBridgeH);
    cairo_pattern_add_color_stop_rgb(cabin, 0, 0.27, 0.38, 0.44);
    cairo_pattern_add_color_stop_rgb(cabin, 1, 0.16, 0.22, 0.27);
    cairo_set_source(cr, cabin);
    cairo_paint(cr);
    cairo_pattern_destroy(cabin);
    // Shoulders in a navy coat with gold epaulettes and a white collar.
    roundedRect(cr, cx - 21, top + 35, 42, 20, 9);
    shade(cr, coat, 1.8);
    for (double ex : {cx - 15, cx + 15}) {
        roundedRect(cr, ex - 6.5, top + 35.5, 13, 4.5, 2.2);
        shade(cr, ink::gold, 1.2);
    }
    polygon(cr, {{cx - 6, top + 35}, {cx, top + 42}, {cx + 6, top + 35}});
    fill(cr, ink::white);
    // Head and ears.
    for (double ex : {cx - 11.5, cx + 11.5}) {
        ellipse(cr, ex, top + 25, 2.8, 3.8);
        shade(cr, ink::sand.shade(-0.05), 1.3);
    }
    ellipse(cr, cx, top + 25, 11.5, 12.5);
    shade(cr, ink::sand, 1.8);
    // Peaked cap: crown, red band, gold badge, black visor.
    polygon(cr, {{cx - 11, top + 14}, {cx - 15, top + 5}, {cx + 15, top + 5}, {cx + 11, top + 14}});
    shade(cr, coat, 1.6);
    cairo_rectangle(cr, cx - 12, top + 10, 24, 3);
    fill(cr, ink::red);
    star(cr, cx, top + 8.2, 2.8, 1.2, 5);
    fill(cr, ink::gold);
    roundedRect(cr, cx - 13, top + 13, 26, 3.4, 1.6);
    fill(cr, ink::outline);
    // Eyes, open or blinking; brows tilt with the mood (stern, angry, furious).
    bool blink = mood == 3 || mood == 6;
    for (double ex : {cx - 4.8, cx + 4.8}) {
        if (blink) {
            cairo_move_to(cr, ex - 2.2, top + 22.5);
            cairo_line_to(cr, ex + 2.2, top + 22.5);
            stroke(cr, ink::outline, 1.4);
        } else {
            ellipse(cr, ex, top + 22.5, 2, 2.3);
            fill(cr, ink::white);
            ellipse(cr, ex, top + 22.9, 1.2, 1.5);
            fill(cr, ink::outline);
        }
    }
    double tilt = 0.6 + (mood - 1) % 3 * 1.1;
    cairo_move_to(cr, cx - 8.5, top + 18.5 - tilt);
    cairo_line_to(cr, cx - 2, top + 19.5);
    cairo_move_to(cr, cx + 2, top + 19.5);
    cairo_line_to(cr, cx + 8.5, top + 18.5 - tilt);
    stroke(cr, ink::outline, 1.8);
    // Mouth under a broad moustache: shut and grim, or shouting.
    if (mood >= 4) {
        ellipse(cr, cx, top + 33.5, 3.6, 2.4 + 0.5 * (mood - 4));
        shade(cr, Color::hex(0x5a1a14), 1.1);
    } else {
        cairo_move_to(cr, cx - 3.5, top + 33.5 + 0.4 * (mood - 1));
        cairo_line_to(cr, cx + 3.5, top + 33.5 - 0.4 * (mood - 1));
        stroke(cr, ink::outline, 1.3);
    }
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, cx, top + 28.5);
        cairo_curve_to(cr, cx + side * 4, top + 27.5, cx + side * 8, top + 29, cx + side * 10, top + 27);
        cairo_curve_to(cr, cx + side * 9, top + 31.5, cx + side * 4, top + 31.5, cx, top + 30.5);
        cairo_close_path(cr);
        shade(cr, Color::hex(0x6b4426), 0.9);
    }
    ellipse(cr, cx, top + 26.5, 2.2, 2);
    shade(cr, ink::sand.shade(-0.1), 0.9);
    // A glint on the glass.
    polygon(cr, {{kBridgeX + 4, kBridgeY + kBridgeH}, {kBridgeX + 12, kBridgeY + kBridgeH}, {kBridgeX + 26, kBridgeY},
                 {kBridgeX + 18, kBridgeY}});
    fill(cr, Color{1, 1, 1, 0.12});
    cairo_restore(cr);
    bridgeWindow(cr);
    stroke(cr, ink::outline, 2);
}

void fortressProp(cairo_t* cr, int frame) {
    fortressCanvas(cr);
    double a = (frame - 1) * kPi / 8;
    ellipse(cr, kPropX, kPropY, 12, 44);
    cairo_set_source_rgba(cr, 0.8, 0.85, 0.88, 0.3);
    cairo_fill(cr);
    for (int b = 0; b < 3; ++b) {
        double t = a + b * 2 * kPi / 3;
        double len = 42 * std::cos(t);
        roundedRect(cr, kPropX - 4 + 2 * std::sin(t), kPropY + std::min(0.0, len), 8, std::fabs(len) + 0.5, 3);
        shade(cr, ink::gunmetal, 2);
    }
    ellipse(cr, kPropX, kPropY, 7, 9);
    shade(cr, ink::red, 2);
}

void captainHurt(cairo_t* cr, double w, double h) {
    // The captain's face squeezed in pain under his cap, with stars: a banner-like strip.
    const double cx = w / 2, cy = h / 2 + 2;
    ellipse(cr, cx, cy, 8.5, 8.5);
    shade(cr, ink::sand.shade(-0.1), 1.5);
    polygon(cr, {{cx - 8, cy - 5}, {cx - 9.5, cy - 11}, {cx + 9.5, cy - 11}, {cx + 8, cy - 5}});
    shade(cr, Color::hex(0x2b3a66), 1.2);
    cairo_rectangle(cr, cx - 8.5, cy - 7.5, 17, 2);
    fill(cr, ink::red);
    for (double ex : {cx - 3.5, cx + 3.5}) {
        cairo_move_to(cr, ex - 2, cy - 2.5);
        cairo_line_to(cr, ex + 2, cy - 0.5);
        cairo_move_to(cr, ex + 2, cy - 2.5);
        cairo_line_to(cr, ex - 2, cy - 0.5);
        stroke(cr, ink::outline, 1.2);
    }
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, cx, cy + 2);
        cairo_curve_to(cr, cx + side * 3, cy + 1.5, cx + side * 6, cy + 3, cx + side * 7, cy + 1);
        cairo_curve_to(cr, cx + side * 6, cy + 4.5, cx + side * 3, cy + 5, cx, cy + 4);
        cairo_close_path(cr);
        fill(cr, Color::hex(0x6b4426));
    }
    ellipse(cr, cx, cy + 6, 2.6, 1.4);
    fill(cr, Color::hex(0x5a1a14));
    for (double sx : {8.0, w - 8}) {
        star(cr, sx, h / 2, 6, 2.5, 5);
        shade(cr, ink::gold, 1.2);
    }
}
