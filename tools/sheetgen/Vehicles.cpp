#include "Vehicles.hpp"

#include <cmath>

using namespace art;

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
    // Mast and main rotor: the blade foreshortens as it turns.
    roundedRect(cr, 33, 10, 5, 7, 1);
    shade(cr, ink::darkmetal, 1.5);
    double half = 22.5 * std::fabs(std::cos(a)) + 2;
    ellipse(cr, 35.5, 9, 23, 2.6);
    cairo_set_source_rgba(cr, 0.8, 0.85, 0.88, 0.3);
    cairo_fill(cr);
    roundedRect(cr, 35.5 - half, 7.5, 2 * half, 3, 1.5);
    shade(cr, ink::darkmetal, 1.5);
    ellipse(cr, 35.5, 9, 2.5, 2);
    shade(cr, ink::grey, 1);
}
