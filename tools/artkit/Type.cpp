/*
 * Draws and measures text in two typefaces read straight from font files. Both are opened together
 * when a face is first asked for, then shared for the rest of the process. Drawing and measuring
 * set the font through the same helper, so a measured width matches what is inked.
 */
#include "artkit/Type.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>

namespace art {

namespace {
struct Faces {
    FT_Library library = nullptr;
    FT_Face slanted = nullptr, plain = nullptr;
    cairo_font_face_t* slantedFace = nullptr;
    cairo_font_face_t* plainFace = nullptr;
    Faces() {
        if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType does not start");
        if (FT_New_Face(library, PLUMES_FONT_FILE, 0, &slanted) ||
            FT_New_Face(library, PLUMES_PLAIN_FONT_FILE, 0, &plain)) {
            throw std::runtime_error("cannot read " PLUMES_FONT_FILE " or " PLUMES_PLAIN_FONT_FILE);
        }
        // The cairo faces go on using the FreeType faces, which must outlive them; neither is
        // released here.
        slantedFace = cairo_ft_font_face_create_for_ft_face(slanted, 0);
        plainFace = cairo_ft_font_face_create_for_ft_face(plain, 0);
    }
};

Faces& faces() {
    static Faces f;  // one per generator process
    return f;
}

void useFont(cairo_t* cr, double size, Face face) {
    cairo_set_font_face(cr, fontFace(face));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}
}  // namespace

cairo_font_face_t* fontFace(Face face) {
    return face == Face::Slanted ? faces().slantedFace : faces().plainFace;
}

void label(cairo_t* cr, const std::string& text, double cx, double cy, double size,
           const Color& fillColor, double outlineWidth, Face face) {
    cairo_save(cr);
    useFont(cr, size, face);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Centres the ink, not the advance: with cx 50, bearing 1 and width 20 the pen starts at 39
    // and the ink spans 40 to 60.
    cairo_move_to(cr, cx - e.x_bearing - e.width / 2, cy - e.y_bearing - e.height / 2);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        setColor(cr, ink::outline);
        // A stroke straddles its path, so double width leaves outlineWidth outside; the fill then
        // covers the inner half.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fillColor);
    cairo_fill(cr);
    cairo_restore(cr);
}

double labelWidth(cairo_t* cr, const std::string& text, double size, double outlineWidth, Face face) {
    cairo_save(cr);
    useFont(cr, size, face);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    // Ink of 40 with an outline of 2 gives 44; a negative outline counts as none, as in label.
    return e.width + 2 * std::max(outlineWidth, 0.0);
}

}  // namespace art
