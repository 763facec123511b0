#pragma once
// Text drawn from Debian's DejaVu files through FreeType (never through the
// system's font lookup, so the art is the same on every machine).
#include <cairo.h>

#include <string>

#include "artkit/Paint.hpp"

namespace art {

enum class Face { Slanted, Plain };

cairo_font_face_t* fontFace(Face face);

// Text centred on (cx, cy) at `size` points, filled and outlined.
void label(cairo_t* cr, const std::string& text, double cx, double cy, double size,
           const Color& fillColor = ink::cream, double outlineWidth = kOutline,
           Face face = Face::Slanted);

// The width that `label` inks for `text`, its outline on both sides included.
double labelWidth(cairo_t* cr, const std::string& text, double size, double outlineWidth = kOutline,
                  Face face = Face::Slanted);

}  // namespace art
