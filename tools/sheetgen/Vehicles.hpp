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
