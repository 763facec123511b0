// The victory message's sheet and the Icons sheet (shipped, loaded by nothing).
#include <cmath>

#include "Sheets.hpp"
#include "Ui.hpp"
#include "artkit/Type.hpp"

using namespace art;

namespace {

// Builds the frame lists of two sprite sheets out of cairo vector drawing. Each sheet function
// starts a SheetSpec, appends named frames with a size in points and a drawing callable, and
// returns the spec by value. The callables receive the canvas and the frame's size and place their
// shapes from w and h, partly as fractions and partly as fixed insets. Shapes are painted back to
// front, so the order of the calls decides what covers what. The helpers keep no state between
// calls.
void rays(cairo_t* cr, double w, double h, int count, const Color& c) {
    double r = std::min(w, h) / 2;
    for (int i = 0; i < count; ++i) {
        double a = i * 2 * kPi / count;
        cairo_move_to(cr, w / 2, h / 2);
        // A wedge takes half of its step, so rays and gaps are equally wide: with count 12 the
        // step is 30 degrees and the wedge 15. The arc call draws the line out from the centre
        // itself.
        cairo_arc(cr, w / 2, h / 2, r, a - kPi / count / 2, a + kPi / count / 2);
        cairo_close_path(cr);
    }
    // All wedges form one path and share this gradient, which fades to nothing at radius r, so the
    // rays have no hard outer end.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the source, so this releases only the local one.
    cairo_pattern_destroy(p);
}

void eagle(cairo_t* cr, double w, double h) {
    // Spread wings, a shield on the breast, head turned left.
    for (int side : {-1, 1}) {
        // side mirrors each x about w / 2, so one outline serves both wings. At 88 points wide the
        // tips lie 42.24 from the middle, which leaves under 2 points to the edge.
        cairo_move_to(cr, w / 2, h * 0.35);
        cairo_curve_to(cr, w / 2 + side * w * 0.2, h * 0.05, w / 2 + side * w * 0.4, h * 0.05, w / 2 + side * w * 0.48, h * 0.15);
        cairo_line_to(cr, w / 2 + side * w * 0.4, h * 0.3);
        cairo_line_to(cr, w / 2 + side * w * 0.45, h * 0.38);
        cairo_line_to(cr, w / 2 + side * w * 0.32, h * 0.5);
        cairo_line_to(cr, w / 2 + side * w * 0.36, h * 0.58);
        cairo_line_to(cr, w / 2 + side * w * 0.12, h * 0.62);
        cairo_close_path(cr);
        shade(cr, ink::gold.shade(-0.15));
    }
    // The tail, shield and head come after the wings because they cover the wings' inner edges.
    polygon(cr, {{w * 0.42, h * 0.62}, {w * 0.5, h * 0.95}, {w * 0.58, h * 0.62}});
    shade(cr, ink::gold.shade(-0.25));
    symbol(cr, Symbol::Shield, w / 2, h * 0.52, h * 0.42);
    ellipse(cr, w * 0.5, h * 0.26, w * 0.08, h * 0.11);
    shade(cr, ink::white);
    polygon(cr, {{w * 0.43, h * 0.24}, {w * 0.36, h * 0.29}, {w * 0.44, h * 0.31}});
    shade(cr, ink::orange, 1);
}

void tierBadge(cairo_t* cr, double w, double h, const std::string& text, bool lit) {
    ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
    shade(cr, lit ? ink::gold : ink::gunmetal, 1.5);
    label(cr, text, w / 2, h / 2, 14, ink::cream, 1.2);
}

}  // namespace

SheetSpec endMessageSheet() {
    SheetSpec s = sheet("End_message-sheet", "assets/ScreenGame", 248, 176);
    auto& f = s.frames;
    f.push_back(frame("eagle", 88, 70, eagle));
    f.push_back(frame("explosion", 64, 64, [](cairo_t* cr, double w, double h) {
        star(cr, w / 2, h / 2, w / 2 - 2, w * 0.22, 11);
        shade(cr, ink::orange);
        star(cr, w / 2, h / 2, w * 0.3, w * 0.14, 9);
        fill(cr, ink::gold.shade(0.4));
    }));
    f.push_back(frame("msg_victory", 200, 50, [](cairo_t* cr, double w, double h) {
        // The points at 14 and w - 14 pull both ends inward into a swallowtail. The ribbon runs
        // from y 8 to 44, so its middle is 26, which is why the label sits at h / 2 + 1.
        polygon(cr, {{2, 8}, {w - 2, 8}, {w - 14, h / 2}, {w - 2, h - 6}, {2, h - 6}, {14, h / 2}});
        shade(cr, ink::red);
        label(cr, "VICTORY!", w / 2, h / 2 + 1, 26, ink::cream, 2);
    }));
    f.push_back(frame("spinlight", 86, 86, [](cairo_t* cr, double w, double h) { rays(cr, w, h, 12, ink::gold); }));
    return s;
}

SheetSpec iconsSheet() {
    SheetSpec s = sheet("Icons-sheet", "assets/General", 510, 266);
    s.allResolutions = false;
    auto& f = s.frames;
    for (char group : {'a', 'b', 'c', 'd'}) {
        for (int tier = 1; tier <= 4; ++tier) {
            for (int state = 1; state <= 2; ++state) {
                // Four groups, four tiers and two states give 32 names, from a1_1 to d4_2; state 2
                // is the lit one.
                std::string name = std::string(1, group) + std::to_string(tier) + "_" + std::to_string(state);
                // The frame name keeps the small letter while the badge shows the capital: 'b' -
                // 'a' + 'A' is 'B'.
                std::string text = std::string(1, char(group - 'a' + 'A')) + std::to_string(tier);
                f.push_back(untrimmed(name, 40, 40, [text, state](cairo_t* cr, double w, double h) {
                    tierBadge(cr, w, h, text, state == 2);
                }));
            }
        }
    }
    for (int i = 1; i <= 2; ++i) {
        f.push_back(untrimmed("flappy_" + std::to_string(i), 40, 32, [i](cairo_t* cr, double w, double h) {
            ellipse(cr, w / 2, h / 2 + 2, 13, 10);
            shade(cr, ink::gold);
            // Only the wing tip differs between the two frames: y grows downward, so it is raised
            // to 6 in the first and lowered to 24 in the second.
            polygon(cr, {{w / 2 - 8, h / 2}, {w / 2 - 16, i == 1 ? h / 2 - 10 : h / 2 + 8}, {w / 2, h / 2 + 2}});
            shade(cr, ink::gold.shade(0.3), 1.5);
            ellipse(cr, w / 2 + 6, h / 2 - 1, 2, 2);
            fill(cr, ink::outline);
            polygon(cr, {{w / 2 + 12, h / 2 + 1}, {w / 2 + 19, h / 2 + 3}, {w / 2 + 12, h / 2 + 6}});
            shade(cr, ink::orange, 1);
        }));
    }
    f.push_back(untrimmed("hp_holder", 120, 32, [](cairo_t* cr, double w, double h) {
        ui::plate(cr, 14, 5, w - 16, h - 10, (h - 10) / 2);
        symbol(cr, Symbol::Heart, 16, h / 2, 26);
    }));
    const std::pair<const char*, Symbol> icons[] = {
        {"icon_flame", Symbol::Flame},     {"icon_laser", Symbol::Laser},   {"icon_mg1", Symbol::Bullet},
        {"icon_mg2", Symbol::Cannon},      {"icon_missile", Symbol::Missile}, {"icon_supermg", Symbol::Star},
        {"icon_wave", Symbol::Singularity}};
    for (auto [name, sym] : icons) {
        // A structured binding cannot be named in a plain capture before C++20, hence the init
        // capture.
        f.push_back(untrimmed(name, 40, 40, [sym = sym](cairo_t* cr, double w, double h) {
            ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
            shade(cr, ink::darkmetal, 1.5);
            symbol(cr, sym, w / 2, h / 2, 26);
        }));
    }
    for (int i = 1; i <= 7; ++i) {
        f.push_back(untrimmed("icon_orbitoid" + std::to_string(i), 40, 40, [i](cairo_t* cr, double w, double h) {
            ellipse(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
            shade(cr, ink::darkmetal, 1.5);
            for (int k = 0; k < i; ++k) {
                double a = k * 2 * kPi / i;
                // The i dots are spread evenly on a circle of radius 10, starting at the right. At
                // seven the centres are about 8.7 apart, still more than a dot's width of 7.
                ellipse(cr, w / 2 + 10 * std::cos(a), h / 2 + 10 * std::sin(a), 3.5, 3.5);
                shade(cr, ink::cyan, 1);
            }
        }));
    }
    f.push_back(untrimmed("monitor", 100, 80, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 3, 3, w - 6, h - 16, 6);
        shade(cr, ink::darkmetal, 2);
        roundedRect(cr, 9, 9, w - 18, h - 28, 3);
        fill(cr, Color::hex(0x2f6f5a));
        // The stand's upper edge at h - 13 meets the casing's bottom: 3 + 64 = 67 for a height of
        // 80.
        polygon(cr, {{w / 2 - 14, h - 3}, {w / 2 + 14, h - 3}, {w / 2 + 8, h - 13}, {w / 2 - 8, h - 13}});
        shade(cr, ink::gunmetal, 2);
    }));
    return s;
}
