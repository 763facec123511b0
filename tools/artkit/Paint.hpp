#pragma once
// The drawing vocabulary of the generated art: one flat-vector look with a
// dark outline and light from the top left. Coordinates are content points;
// the sheet code scales the context so that a point is 4 pixels of the master.
#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace art {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    static Color hex(std::uint32_t rgb, double alpha = 1);
    // Towards white for f > 0, towards black for f < 0 (|f| up to 1).
    Color shade(double f) const;
    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

namespace ink {
inline const Color outline = Color::hex(0x23190f);
inline const Color white = Color::hex(0xffffff);
inline const Color cream = Color::hex(0xfff2ca);
inline const Color brown = Color::hex(0x7a4a26);
inline const Color olive = Color::hex(0x6b8e23);
inline const Color sand = Color::hex(0xe3c98a);
inline const Color gunmetal = Color::hex(0x5c6770);
inline const Color darkmetal = Color::hex(0x3a4148);
inline const Color red = Color::hex(0xd93a2b);
inline const Color orange = Color::hex(0xf08a24);
inline const Color gold = Color::hex(0xf2c230);
inline const Color cyan = Color::hex(0x36d6e7);
inline const Color green = Color::hex(0x5cbf3a);
inline const Color blue = Color::hex(0x3f7fcf);
inline const Color sky = Color::hex(0x8fd0f0);
inline const Color purple = Color::hex(0x8a4fd0);
inline const Color grey = Color::hex(0x9aa3a8);
inline const Color yellowWhite = Color::hex(0xfffbd0);
}  // namespace ink

inline constexpr double kOutline = 2.0;  // points
inline constexpr double kPi = 3.14159265358979323846;

void setColor(cairo_t* cr, const Color& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points);
// A star of `points` tips between the two radii, the first tip straight up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points);

// Fills the current path top-lit (lighter top band, darker bottom band) and
// outlines it; the path is consumed.
void shade(cairo_t* cr, const Color& c, double outlineWidth = kOutline);
// Plain fill and plain stroke of the current path; the path is consumed.
void fill(cairo_t* cr, const Color& c);
void stroke(cairo_t* cr, const Color& c, double width);
// A soft white highlight across the top of the current path; consumed.
void gloss(cairo_t* cr, double strength = 0.35);

// Symbols shared by buttons, icons and pick-ups, centred at (cx, cy) within
// a square of side s.
enum class Symbol {
    Coin, Gem, Star, Check, Cross, Arrow, Play, Pause, Question, Home, Gear, Thumb, Cart,
    Calendar, Lock, Shield, Bullet, Missile, Laser, Flame, Magnet, Wrench, Singularity,
    Drone, Cannon, Share, Heart, Restore, Person, Plus
};
void symbol(cairo_t* cr, Symbol which, double cx, double cy, double s);

// A coin with a stamped rim, radius r.
void coin(cairo_t* cr, double cx, double cy, double r, double turn = 1.0);
// A cut gem, width w.
void gem(cairo_t* cr, double cx, double cy, double w, const Color& c = ink::cyan);

}  // namespace art
