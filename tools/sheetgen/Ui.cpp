/*
 * Draws the menus' buttons, panels and plates as stacked rounded shapes, the later ones covering
 * the earlier. Both button functions keep the lip still and move only the face, so a pressed and a
 * resting frame of the same size fill the same outline. They return the face's centre, which moves
 * with the press, so a symbol placed there follows it.
 */
#include "Ui.hpp"

using namespace art;

namespace ui {

namespace {
constexpr double kLip = 3;      // height of the lip under a resting button
constexpr double kPressDrop = 2;  // how far a pressed button sits lower
}  // namespace

double button(cairo_t* cr, double w, double h, const Color& c, bool pressed, double radius) {
    double inset = kOutline / 2 + 0.5;
    double faceH = h - 2 * inset - kLip;
    if (radius < 0) radius = faceH * 0.35;
    // At rest the lip lies at inset + 3; pressed it is at inset + 2 + 1, the same place, so the
    // visible lip shrinks from 3 points to 1.
    double x = inset, top = inset + (pressed ? kPressDrop : 0);
    Color face = pressed ? c.shade(-0.18) : c;
    // The lip: visible below the face, less of it when pressed.
    roundedRect(cr, x, top + (pressed ? kLip - kPressDrop : kLip), w - 2 * inset, faceH, radius);
    shade(cr, face.shade(-0.45));
    roundedRect(cr, x, top, w - 2 * inset, faceH, radius);
    shade(cr, face);
    roundedRect(cr, x + 3, top + 2, w - 2 * inset - 6, faceH * 0.45, radius * 0.8);
    gloss(cr, pressed ? 0.2 : 0.35);
    return top + faceH / 2;
}

double roundButton(cairo_t* cr, double d, const Color& c, bool pressed) {
    double inset = kOutline / 2 + 0.5;
    // The lip is taken off the diameter so that its lower edge ends exactly at d - inset.
    double r = (d - 2 * inset - kLip) / 2;
    double cy = inset + r + (pressed ? kPressDrop : 0);
    Color face = pressed ? c.shade(-0.18) : c;
    ellipse(cr, d / 2, cy + (pressed ? kLip - kPressDrop : kLip), r, r);
    shade(cr, face.shade(-0.45));
    ellipse(cr, d / 2, cy, r, r);
    shade(cr, face);
    ellipse(cr, d / 2, cy - r * 0.45, r * 0.7, r * 0.45);
    gloss(cr, pressed ? 0.2 : 0.35);
    return cy;
}

void panel(cairo_t* cr, double x, double y, double w, double h, double radius) {
    roundedRect(cr, x, y, w, h, radius);
    shade(cr, ink::brown, kOutline);
    roundedRect(cr, x + 4, y + 4, w - 8, h - 8, radius * 0.6);
    shade(cr, ink::cream, 1);
}

void plate(cairo_t* cr, double x, double y, double w, double h, double radius) {
    roundedRect(cr, x, y, w, h, radius);
    cairo_set_source_rgba(cr, 0.08, 0.1, 0.14, 0.7);
    // The path is kept for the border; a plain fill would clear it.
    cairo_fill_preserve(cr);
    stroke(cr, ink::outline, kOutline);
}

}  // namespace ui
