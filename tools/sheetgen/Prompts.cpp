// The library's feedback and rating prompts: the star prompt's box, buttons
// and stars, and the rating panel's tiles, in the look of the General sheet's
// boxes and buttons.
#include "Sheets.hpp"
#include "Ui.hpp"

using namespace art;

namespace {

// The prompt's box: the General box's brown and cream bands round a cream face.
void promptBox(cairo_t* cr, double w, double h) {
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 14);
    shade(cr, ink::brown.shade(0.1), kOutline);
    roundedRect(cr, 9, 9, w - 18, h - 18, 9);
    shade(cr, ink::brown.shade(-0.35), 0);
    roundedRect(cr, 11, 11, w - 22, h - 22, 8);
    shade(cr, ink::cream, 0);
}

void ratingStar(cairo_t* cr, double w, double h, bool on) {
    star(cr, w / 2, h / 2 + 1, w * 0.47, w * 0.2, 5);
    shade(cr, on ? ink::gold : ink::grey.shade(0.3));
    if (on) {
        star(cr, w / 2, h / 2 - 1, w * 0.3, w * 0.12, 5);
        gloss(cr, 0.3);
    }
}

// The rating panel's rounded left end (mirrored for the right one) and its
// middle strip, which tiles: the same bands from the top and bottom edges,
// slimmer than the box's so three lines of the message and the buttons fit.
void panelBands(cairo_t* cr, double x, double w, double h) {
    cairo_rectangle(cr, x, 1.5, w, h - 3);
    fill(cr, ink::outline);
    cairo_rectangle(cr, x, 3, w, h - 6);
    fill(cr, ink::brown.shade(0.1));
    cairo_rectangle(cr, x, 8, w, h - 16);
    fill(cr, ink::brown.shade(-0.35));
    cairo_rectangle(cr, x, 9.5, w, h - 19);
    fill(cr, ink::cream);
}

void panelEnd(cairo_t* cr, double w, double h) {
    const double r = 16;
    auto rounded = [&](double inset, const Color& c) {
        roundedRect(cr, inset, inset, w + r - inset, h - 2 * inset, r - inset / 2);
        fill(cr, c);
    };
    rounded(1.5, ink::outline);
    rounded(3, ink::brown.shade(0.1));
    rounded(8, ink::brown.shade(-0.35));
    rounded(9.5, ink::cream);
}

}  // namespace

SheetSpec feedbackSheet() {
    SheetSpec s = sheet("NKContentFeedback-sheet", "nkquarnlibrary/NKAssets/NKContentFeedback", 520, 200);
    s.margin = 2;
    auto& f = s.frames;
    f.push_back(untrimmed("box_rating", 314, 184, promptBox));
    for (bool pressed : {false, true}) {
        const char* state = pressed ? "_pressed" : "_notpressed";
        f.push_back(untrimmed(std::string("bt_velmlong") + state, 110, 38, [pressed](cairo_t* cr, double w, double h) {
            ui::button(cr, w, h, ui::kGreen, pressed);
        }));
        f.push_back(untrimmed(std::string("bt_velmshort") + state, 86, 38, [pressed](cairo_t* cr, double w, double h) {
            ui::button(cr, w, h, ui::kOrange, pressed);
        }));
    }
    for (bool on : {false, true}) {
        f.push_back(untrimmed(on ? "ratingstar_on" : "ratingstar_off", 40, 40, [on](cairo_t* cr, double w, double h) {
            ratingStar(cr, w, h, on);
        }));
    }
    return s;
}

SheetSpec ratingTilesSheet() {
    SheetSpec s = sheet("NKContentRatingTiles-sheet", "nkquarnlibrary/NKAssets/NKContentRating", 100, 118);
    s.frames = {untrimmed("box_velmsimple_left", 46, 114, panelEnd),
                untrimmed("box_velmsimple_center", 44, 114, [](cairo_t* cr, double w, double h) {
                    panelBands(cr, 0, w, h);
                })};
    return s;
}
