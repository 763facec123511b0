// The controls gallery's sheet: tabs, buttons, radio looks, the faces of the
// basic and three-state buttons, the timed button's looks and fill, and the
// demo pop-up's panel. Later controls add their frames here.
#include "Sheets.hpp"
#include "Ui.hpp"

using namespace art;

namespace {

// A tab: a rounded top, flat bottom; the selected one is cream and stands taller.
void tab(cairo_t* cr, double w, double h, bool selected, bool pressed) {
    double top = selected ? 1 : 5;
    Color c = selected ? ink::cream : ui::kBlue.shade(-0.2);
    if (pressed) c = c.shade(-0.18);
    double r = 8, x = 1.5, right = w - 1.5, bottom = h - 1;
    cairo_new_path(cr);
    cairo_move_to(cr, x, bottom);
    cairo_arc(cr, x + r, top + r, r, kPi, 1.5 * kPi);
    cairo_arc(cr, right - r, top + r, r, 1.5 * kPi, 2 * kPi);
    cairo_line_to(cr, right, bottom);
    cairo_close_path(cr);
    shade(cr, c);
}

// A radio look: a round socket on the left, lit when selected.
void radio(cairo_t* cr, double w, double h, bool on, bool pressed) {
    double cy = ui::button(cr, w, h, on ? ui::kOrange : ui::kGrey, pressed);
    ellipse(cr, 14, cy, 7, 7);
    shade(cr, ink::darkmetal, 1.5);
    if (on) {
        ellipse(cr, 14, cy, 4, 4);
        fill(cr, ink::yellowWhite);
    }
}

// A face for a basic or multi-state button: a round badge with a symbol.
void face(cairo_t* cr, double w, double h, const Color& c, Symbol s) {
    ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
    shade(cr, c);
    ellipse(cr, w / 2, h / 2 - h * 0.18, w * 0.3, h * 0.18);
    gloss(cr, 0.3);
    symbol(cr, s, w / 2, h / 2, w * 0.5);
}

// The cool-down fill: translucent amber with diagonal stripes.
void coolDownFill(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, ink::gold.withAlpha(0.55));
    for (double x = -h; x < w; x += 14) {
        polygon(cr, {{x, h}, {x + 6, h}, {x + 6 + h, 0}, {x + h, 0}});
        fill(cr, ink::orange.withAlpha(0.6));
    }
}

// A rounded plate with a dark rim (the old-styles demo's pieces).
void plate(cairo_t* cr, double w, double h, const Color& c, double r) {
    roundedRect(cr, 1, 1, w - 2, h - 2, r);
    shade(cr, c, 1.5);
}

}  // namespace

SheetSpec gallerySheet() {
    SheetSpec s = sheet("Gallery-sheet", "assets/Gallery", 512, 288);
    auto& f = s.frames;
    addButtonPair(f, "gl_tab", 100, 32, [](cairo_t* cr, double w, double h, bool p) { tab(cr, w, h, false, p); });
    addButtonPair(f, "gl_tab_selected", 100, 32,
                  [](cairo_t* cr, double w, double h, bool p) { tab(cr, w, h, true, p); });
    addButtonPair(f, "gl_button", 120, 40,
                  [](cairo_t* cr, double w, double h, bool p) { ui::button(cr, w, h, ui::kBlue, p); });
    addButtonPair(f, "gl_radio_on", 90, 30, [](cairo_t* cr, double w, double h, bool p) { radio(cr, w, h, true, p); });
    addButtonPair(f, "gl_radio_off", 90, 30,
                  [](cairo_t* cr, double w, double h, bool p) { radio(cr, w, h, false, p); });
    addButtonPair(f, "gl_timed", 120, 40,
                  [](cairo_t* cr, double w, double h, bool p) { ui::button(cr, w, h, ui::kGreen, p); });
    addButtonPair(f, "gl_timed_disabled", 120, 40,
                  [](cairo_t* cr, double w, double h, bool) { ui::button(cr, w, h, ui::kGrey.shade(-0.2), true); });
    f.push_back(frame("gl_face", 64, 64, [](cairo_t* cr, double w, double h) { face(cr, w, h, ink::gold, Symbol::Star); }));
    f.push_back(frame("gl_state_1", 64, 64,
                      [](cairo_t* cr, double w, double h) { face(cr, w, h, ink::green, Symbol::Play); }));
    f.push_back(frame("gl_state_2", 64, 64,
                      [](cairo_t* cr, double w, double h) { face(cr, w, h, ink::orange, Symbol::Pause); }));
    f.push_back(frame("gl_state_3", 64, 64,
                      [](cairo_t* cr, double w, double h) { face(cr, w, h, ink::red, Symbol::Cross); }));
    f.push_back(untrimmed("gl_fill", 112, 30, coolDownFill));
    f.push_back(frame("gl_panel", 240, 150, [](cairo_t* cr, double w, double h) { ui::panel(cr, 1, 1, w - 2, h - 2, 10); }));
    // The old-styles demo: a tile, border pieces, the level bar and page dots.
    f.push_back(untrimmed("gl_v1_tile", 24, 24, [](cairo_t* cr, double w, double h) {
        plate(cr, w, h, ui::kBlue, 5);
        gloss(cr, 0.25);
    }));
    f.push_back(untrimmed("gl_v1_edge", 8, 8, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 1, w, h - 2);
        fill(cr, ink::gold);
    }));
    f.push_back(untrimmed("gl_v1_corner", 12, 12, [](cairo_t* cr, double w, double h) { plate(cr, w, h, ink::orange, 3); }));
    f.push_back(untrimmed("gl_v1_bar_back", 110, 20, [](cairo_t* cr, double w, double h) {
        plate(cr, w, h, ink::darkmetal, 9);
    }));
    f.push_back(untrimmed("gl_v1_bar_fill", 100, 12, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fill(cr, ink::green);
        gloss(cr, 0.3);
    }));
    f.push_back(untrimmed("gl_v1_dot", 10, 10, [](cairo_t* cr, double w, double h) {
        ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        shade(cr, ui::kGrey);
    }));
    f.push_back(untrimmed("gl_v1_dot_on", 12, 12, [](cairo_t* cr, double w, double h) {
        ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        shade(cr, ink::orange);
    }));
    return s;
}
