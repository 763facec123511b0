#pragma once
// The three bosses, each with a silhouette of its own, facing left, darker
// than the ordinary enemies and with the same red markings.
#include <cairo.h>

// A coaxial-rotor gunship with stub wings, rocket pods and a chin gun, in a
// 124 x 112 point box; rotorPhase as for the helicopters.
void megaChopper(cairo_t* cr, double rotorPhase);
// A heavy twin-barrelled tank with a rocket box on its turret, 144 x 90 points.
void megaTank(cairo_t* cr);

// The flying fortress on its 446 x 357 canvas: an armoured airship (top) over
// a gun gondola (bottom), the captain at the bridge window in the bow.
void fortressTop(cairo_t* cr, bool damaged);
void fortressBottom(cairo_t* cr, bool damaged);
void fortressCaptain(cairo_t* cr, int mood);      // 1..6, behind the bridge window
void fortressProp(cairo_t* cr, int frame);        // 1..4
void captainHurt(cairo_t* cr, double w, double h);  // on its own canvas
