#pragma once
// The helicopters of the game, drawn facing right in a 59 x 54 point box
// (the player's frame); enemies are mirrored and scaled by the caller.
#include <cairo.h>

#include "artkit/Paint.hpp"

struct HeliLook {
    art::Color body = art::ink::olive;
    art::Color cockpit = art::ink::sand;
    art::Color marking = art::ink::olive.shade(-0.3);
    bool stripes = false;  // red markings of the enemies
};

// rotorPhase 0..1 turns the main blade once; the tail rotor follows.
void helicopter(cairo_t* cr, const HeliLook& look, double rotorPhase);

// Frame i of a four-frame rotor loop.
inline double rotorPhase(int frame) { return frame / 16.0; }

// Overlays of the player's helicopter, in the same 59 x 63 point box.
enum class Gun { Small, BigMg, BigCannon };
void gun(cairo_t* cr, Gun which);
void armor(cairo_t* cr, int level);  // 1..3
enum class Special { Flamethrower, Laser, Missile, Singularity };
void special(cairo_t* cr, Special which);
void drone(cairo_t* cr, double rotorPhase);  // in a 26 x 22 point box

// Enemies, facing left, each in its own box from the origin.
void enemyHelicopter(cairo_t* cr, double scale, bool big, double rotorPhase);  // 59*scale x 54*scale
void jetpackFlyer(cairo_t* cr, int frame);                    // 34 x 40
void tank(cairo_t* cr);                                        // 80 x 50
void tower(cairo_t* cr);                                       // 56 x 110
