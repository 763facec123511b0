// The Input tab's sheet: the d-pad's four buttons, each at rest and pressed,
// and its centre.
#include <cmath>

#include "Sheets.hpp"
#include "Ui.hpp"

using namespace art;

namespace {

// A rounded key with an arrow pointing `turns` quarter turns clockwise from up.
void dpadKey(cairo_t* cr, double w, double h, int turns, bool pressed) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 9);
    shade(cr, pressed ? ui::kOrange : ui::kGrey.shade(-0.25));
    roundedRect(cr, 6, 5, w - 12, h * 0.4, 6);
    gloss(cr, 0.25);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, turns * kPi / 2);
    polygon(cr, {{0, -h * 0.26}, {w * 0.24, h * 0.12}, {-w * 0.24, h * 0.12}});
    fill(cr, pressed ? ink::yellowWhite : ink::cream);
    cairo_restore(cr);
}

}  // namespace

SheetSpec galleryInputSheet() {
    SheetSpec s = sheet("GalleryInput-sheet", "assets/Gallery", 256, 128);
    auto& f = s.frames;
    const char* names[] = {"up", "right", "down", "left"};
    for (int turns = 0; turns < 4; ++turns) {
        std::string stem = std::string("gl_dpad_") + names[turns];
        f.push_back(untrimmed(stem, 44, 44, [turns](cairo_t* cr, double w, double h) { dpadKey(cr, w, h, turns, false); }));
        f.push_back(untrimmed(stem + "_over", 44, 44,
                              [turns](cairo_t* cr, double w, double h) { dpadKey(cr, w, h, turns, true); }));
    }
    f.push_back(untrimmed("gl_dpad_centre", 44, 44, [](cairo_t* cr, double w, double h) {
        ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
        shade(cr, ink::darkmetal);
    }));
    return s;
}
