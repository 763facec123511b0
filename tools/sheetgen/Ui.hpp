#pragma once
// Buttons and panels in the one look of the menus.
#include <cairo.h>

#include <string>

#include "artkit/Paint.hpp"

namespace ui {

// A rounded button filling w x h points: at rest it stands on a darker lip;
// pressed it is one shade darker and sits 2 points lower. Returns the y of the
// face's centre, for placing a symbol or label on it.
double button(cairo_t* cr, double w, double h, const art::Color& c, bool pressed,
              double radius = -1);
// A round button of diameter d.
double roundButton(cairo_t* cr, double d, const art::Color& c, bool pressed);
// A cream panel with a brown border.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius = 8);
// A dark translucent plate (holders and bars).
void plate(cairo_t* cr, double x, double y, double w, double h, double radius = 6);

inline const art::Color kGreen = art::Color::hex(0x7ccf3c);
inline const art::Color kRed = art::Color::hex(0xe0503c);
inline const art::Color kBlue = art::Color::hex(0x4a8fd8);
inline const art::Color kOrange = art::Color::hex(0xf29a2e);
inline const art::Color kPurple = art::Color::hex(0x9a62d8);
inline const art::Color kGrey = art::Color::hex(0x9aa3a8);
inline const art::Color kFacebook = art::Color::hex(0x4267b2);

}  // namespace ui
