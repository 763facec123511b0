// The run's own sheet: HUD bars and holders, bullets and hits, coins, gems,
// pick-ups, the drone and the survivors.
#include <cmath>

#include "Sheets.hpp"
#include "Ui.hpp"
#include "Vehicles.hpp"
#include "artkit/Type.hpp"

using namespace art;

namespace {

// Builds the frame list of the sheet used during a run, from meters and badges to bullets,
// pick-ups and small figures. The helpers at the top each draw one kind of picture from a few
// parameters, and the sheet function registers them under names put together in loops, so a name's
// number or letter also picks the look. One frame has a fixed place on the sheet, and the bins
// describe the room left round it. Captured loop values are copied, because the callables outlive
// the loops. Within each picture the later shapes cover the earlier ones.
void bar(cairo_t* cr, double w, double h, const Color& c) {
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
    shade(cr, c, 1);
    // The highlight's radius is half its height, so it has round ends like the bar: at 8 points
    // high it is 2.8 high with a radius of 1.4.
    roundedRect(cr, 2, 1.2, w - 4, (h - 1) * 0.4, (h - 1) * 0.2);
    gloss(cr, 0.45);
}

// A round badge (HUD icons) or a bubble (pick-ups) around a symbol.
void badge(cairo_t* cr, double w, double h, Symbol sym, const Color& ring, bool bubble) {
    // The 1.5 inset leaves room for the outer half of the outline. A 30 point badge gets a radius
    // of 13.5.
    double r = std::min(w, h) / 2 - 1.5;
    ellipse(cr, w / 2, h / 2, r, r);
    if (bubble) {
        // The inner circle sits up and to the left of the middle, which puts the bright spot there
        // and makes the disc look like a ball. The rim keeps an alpha of 0.55, so the background
        // shows through.
        cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.4, h * 0.35, 1, w / 2, h / 2, r);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1, ring.r, ring.g, ring.b, 0.55);
        cairo_set_source(cr, p);
        // The path has to survive the fill, as the outline below strokes the same circle.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        stroke(cr, ink::outline, 1.5);
    } else {
        shade(cr, ring, 1.5);
    }
    symbol(cr, sym, w / 2, h / 2, r * 1.35);
}

void textBadge(cairo_t* cr, double w, double h, const std::string& text, const Color& ring, bool bubble) {
    double r = std::min(w, h) / 2 - 1.5;
    ellipse(cr, w / 2, h / 2, r, r);
    if (bubble) {
        // Unlike the symbol bubble this one has a flat tint, with one alpha all over behind the
        // text.
        cairo_set_source_rgba(cr, ring.r, ring.g, ring.b, 0.6);
        cairo_fill_preserve(cr);
        stroke(cr, ink::outline, 1.5);
    } else {
        shade(cr, ring, 1.5);
    }
    label(cr, text, w / 2, h / 2, r * 1.1, ink::cream, 1.2);
}

// size is the outer radius and does not depend on the frame, so a series of growing bursts stays
// centred in frames of one size.
void burst(cairo_t* cr, double w, double h, double size, const Color& outer, const Color& inner) {
    star(cr, w / 2, h / 2, size, size * 0.5, 8);
    shade(cr, outer, 1.2);
    star(cr, w / 2, h / 2, size * 0.55, size * 0.3, 8);
    fill(cr, inner);
}

void playerBullet(cairo_t* cr, double w, double h, int power, int variant) {
    // power indexes this table unchecked and must be 0 to 3.
    const Color tint[] = {ink::yellowWhite, Color::hex(0xfff08a), Color::hex(0xffd75a), Color::hex(0xfff3b8)};
    // The front end stays at w - 1 and each variant step adds 1.5 at the back. In a 12 point frame
    // variant 1 is 7 long and starts at x 4, while variant 3 is 10 long and starts at x 1.
    double len = w - 2 - (3 - variant) * 1.5, thick = h - 2;
    roundedRect(cr, w - 1 - len, (h - thick) / 2, len, thick, thick / 2);
    shade(cr, tint[power], 1);
    // The white core covers half the length and stops a tenth of it short of the front.
    roundedRect(cr, w - 1 - len * 0.6, h / 2 - thick * 0.2, len * 0.5, thick * 0.4, thick * 0.2);
    fill(cr, ink::white);
}

void holder(cairo_t* cr, double w, double h, Symbol sym) {
    // The plate starts at the centre of the icon disc, which then hides its left end. In a 92 by
    // 26 holder it runs from x 13 to 91.
    ui::plate(cr, h / 2, 2, w - h / 2 - 1, h - 4, (h - 4) / 2);
    ellipse(cr, h / 2, h / 2, h / 2 - 1, h / 2 - 1);
    shade(cr, ink::cream.shade(-0.1), 1.5);
    symbol(cr, sym, h / 2, h / 2, h * 0.62);
}

// Coordinates are fixed for a canvas of 16 by 26 and do not scale. Frame 1 raises the hands to y
// 6, while another value leaves them at 10, just above the shoulders at 11.
void survivor(cairo_t* cr, int frame) {
    // A stranded pilot waving both arms.
    double up = frame == 1 ? -5 : -1;
    cairo_move_to(cr, 5, 11);
    cairo_line_to(cr, 2, 11 + up);
    cairo_move_to(cr, 11, 11);
    cairo_line_to(cr, 14, 11 + up);
    // The arms are stroked twice, wide and dark first, then narrow and orange. 3.2 against 1.4
    // leaves a 0.9 point outline on both sides, and the path is laid again for the second stroke.
    stroke(cr, ink::outline, 3.2);
    cairo_move_to(cr, 5, 11);
    cairo_line_to(cr, 2, 11 + up);
    cairo_move_to(cr, 11, 11);
    cairo_line_to(cr, 14, 11 + up);
    stroke(cr, ink::orange, 1.4);
    // The legs come before the body, which reaches down to y 20 and covers their top as well as
    // the ends of the arms.
    roundedRect(cr, 4.5, 18, 7, 6.5, 1.5);
    shade(cr, Color::hex(0x4a5a6a), 1.2);
    roundedRect(cr, 4, 9, 8, 11, 3);
    shade(cr, ink::orange, 1.2);
    ellipse(cr, 8, 5.5, 3.6, 3.6);
    shade(cr, ink::sand, 1.2);
}

}  // namespace

SheetSpec screenGameSheet() {
    SheetSpec s = sheet("ScreenGame-sheet", "assets/ScreenGame", 190, 510);
    // ammobar_bg is fixed at (0, 22); pack above it, beside it and below it.
    s.bins = {{0, 0, 190, 21}, {163, 22, 27, 14}, {0, 37, 190, 473}};
    auto& f = s.frames;
    FrameSpec ammo = frame("ammobar_bg", 188, 20, [](cairo_t* cr, double, double) {
        ui::plate(cr, 26.5, 4.5, 161, 13, 6.5);
    });
    // The size is that of the plate with half a point of line round it: x 26 to 188 and y 4 to 18
    // make 162 by 14. The bins leave exactly this place out.
    ammo.at = Rect{0, 22, 162, 14};
    // The same upper left corner, 26 and 4, inside the 188 by 20 frame. It has to follow if the
    // plate is moved.
    ammo.sourceAt = Rect{26, 4, 0, 0};
    f.push_back(ammo);
    f.push_back(frame("ammobar_fill", 139, 8, [](cairo_t* cr, double w, double h) {
        bar(cr, w, h, ink::orange);
    }));
    const std::pair<const char*, Symbol> specials[] = {{"flamethrower", Symbol::Flame},
                                                       {"laser", Symbol::Laser},
                                                       {"missile", Symbol::Missile},
                                                       {"singularity", Symbol::Singularity}};
    for (auto [name, sym] : specials) {
        f.push_back(frame(std::string("ammobar_icon_") + name, 22, 22, [sym = sym](cairo_t* cr, double w, double h) {
            badge(cr, w, h, sym, ink::darkmetal, false);
        }));
    }
    addButtonPair(f, "bt_pause", 40, 40, [](cairo_t* cr, double w, double, bool p) {
        double cy = ui::roundButton(cr, w, ui::kBlue, p);
        symbol(cr, Symbol::Pause, w / 2, cy, w * 0.5);
    });
    const char powers[] = {'a', 'b', 'c', 'd'};
    for (int p = 0; p < 4; ++p) {
        for (int v = 1; v <= 4; ++v) {
            // The frame grows with the power, from 12 by 6 for a to 18 by 9 for d, and the bullet
            // with it.
            f.push_back(frame(std::string("bullet_basic_") + powers[p] + std::to_string(v), 12 + 2 * p, 6 + p,
                              [p, v](cairo_t* cr, double w, double h) { playerBullet(cr, w, h, p, v); }));
        }
        for (int v = 1; v <= 3; ++v) {
            // Drone bullets come in three variants and pass v + 1, so they use the lengths of
            // variants 2 to 4 and skip the shortest.
            f.push_back(frame(std::string("bullet_drone_") + powers[p] + std::to_string(v), 8 + p, 5,
                              [p, v](cairo_t* cr, double w, double h) { playerBullet(cr, w, h, p, v + 1); }));
        }
    }
    f.push_back(frame("bullet_enemy", 10, 10, [](cairo_t* cr, double w, double h) {
        ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        shade(cr, ink::red.shade(0.1), 1);
        ellipse(cr, w * 0.42, h * 0.4, 1.5, 1.5);
        fill(cr, ink::gold.shade(0.5));
    }));
    f.push_back(frame("bullet_flame", 24, 24, [](cairo_t* cr, double w, double h) {
        symbol(cr, Symbol::Flame, w / 2, h / 2, w * 0.9);
    }));
    for (int i = 1; i <= 3; ++i) {
        f.push_back(frame("bullet_hit_" + std::to_string(i), 20, 20, [i](cairo_t* cr, double w, double h) {
            // The radius grows by 2.2 a step to 5.2, 7.4 and 9.6, just inside the 10 points from
            // centre to edge.
            burst(cr, w, h, 3 + i * 2.2, ink::gold, ink::white);
        }));
        f.push_back(frame("hit_missile_" + std::to_string(i), 40, 40, [i](cairo_t* cr, double w, double h) {
            burst(cr, w, h, 7 + i * 4, ink::orange, ink::gold.shade(0.4));
            // Only the last step gets the translucent grey disc over its middle.
            if (i == 3) {
                ellipse(cr, w / 2, h / 2, 6, 6);
                fill(cr, Color{0.3, 0.3, 0.3, 0.6});
            }
        }));
        f.push_back(frame("pickup_coin_" + std::to_string(i), 24, 24, [i](cairo_t* cr, double w, double h) {
            for (int k = 0; k < 4; ++k) {
                // Four sparks leave along the diagonals. From step 1 to 3 their distance grows
                // from 5.5 to 10.5 while their radius falls from 2.9 to 1.7, still above the inner
                // radius of 1.2.
                double a = k * kPi / 2 + kPi / 4, d = 3 + i * 2.5;
                star(cr, w / 2 + d * std::cos(a), h / 2 + d * std::sin(a), 3.5 - i * 0.6, 1.2, 4);
                fill(cr, ink::gold.shade(0.4));
            }
            // The coin shrinks as the sparks spread, with radii of 5.5, 4 and 2.5.
            coin(cr, w / 2, h / 2, 7 - i * 1.5);
        }));
    }
    for (int i = 1; i <= 2; ++i) {
        f.push_back(frame("bullet_laser" + std::to_string(i), 44, 8, [i](cairo_t* cr, double w, double h) {
            roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
            shade(cr, ink::cyan.shade(i == 2 ? 0.3 : 0), 1);
            roundedRect(cr, 3, h / 2 - 1, w - 6, 2, 1);
            fill(cr, ink::white);
        }));
        f.push_back(frame("bullet_sing" + std::to_string(i), 24, 24, [i](cairo_t* cr, double w, double h) {
            ellipse(cr, w / 2, h / 2, 9, 9);
            shade(cr, ink::purple, 1.2);
            // Only the symbol changes size between the two frames; the ball keeps its radius of 9.
            symbol(cr, Symbol::Singularity, w / 2, h / 2, i == 1 ? 15 : 18);
        }));
    }
    f.push_back(frame("bullet_missile", 24, 10, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 2, h / 2 - 2, w - 8, 4, 2);
        shade(cr, ink::white, 1);
        // The nose begins at 17.5 while the body ends at 18, so the two overlap by half a point
        // and no gap shows.
        polygon(cr, {{w - 6.5, h / 2 - 2}, {w - 1, h / 2}, {w - 6.5, h / 2 + 2}});
        shade(cr, ink::red, 1);
        polygon(cr, {{2, h / 2 - 4}, {6, h / 2 - 1.5}, {6, h / 2 + 1.5}, {2, h / 2 + 4}});
        shade(cr, ink::red, 1);
    }));
    for (int i = 0; i < 6; ++i) {
        f.push_back(frame("coin0" + std::to_string(i), 20, 20, [i](cairo_t* cr, double w, double h) {
            // The last argument is the cosine of a turn in steps of 30 degrees: 1, 0.87, 0.5,
            // about 0, -0.5, -0.87. The six frames cover half a turn, so coin has to cope with
            // values near zero and below it.
            coin(cr, w / 2, h / 2, 8.5, std::cos(i * kPi / 6));
        }));
    }
    for (int i = 0; i < 4; ++i) {
        f.push_back(frame("drone0" + std::to_string(i + 1), 26, 22, [i](cairo_t* cr, double, double) {
            // Names count from 1, but the rotor phase is asked for with the index from 0.
            drone(cr, rotorPhase(i));
        }));
    }
    f.push_back(frame("effect_2x", 44, 24, [](cairo_t* cr, double w, double h) {
        label(cr, "2X", w / 2, h / 2, 20, ink::gold, 1.8);
    }));
    f.push_back(frame("enemymeter_bg", 52, 8, [](cairo_t* cr, double w, double h) {
        ui::plate(cr, 0.5, 0.5, w - 1, h - 1, 3.5);
    }));
    // The fill is 4 points narrower and 3 lower than its background, which leaves a rim when the
    // two are centred on each other.
    f.push_back(frame("enemymeter_fill", 48, 5, [](cairo_t* cr, double w, double h) {
        bar(cr, w, h, ink::red);
    }));
    f.push_back(frame("gem_pickup", 22, 22, [](cairo_t* cr, double w, double h) {
        gem(cr, w / 2, h / 2, w * 0.85);
    }));
    f.push_back(frame("holder_coins", 92, 26, [](cairo_t* cr, double w, double h) { holder(cr, w, h, Symbol::Coin); }));
    f.push_back(frame("holder_score", 92, 26, [](cairo_t* cr, double w, double h) { holder(cr, w, h, Symbol::Star); }));
    f.push_back(frame("holder_survivors", 92, 26, [](cairo_t* cr, double w, double h) {
        holder(cr, w, h, Symbol::Person);
    }));
    // The fill (139 wide) starts 69.5 left of the bar's centre: a recess for it.
    f.push_back(frame("hpbar_bg", 160, 20, [](cairo_t* cr, double w, double h) {
        ui::plate(cr, 1, 2, w - 2, h - 4, (h - 4) / 2);
        // The recess is 141 by 12 for a fill of 139 by 10, one point larger on each side. A new
        // width for the fill has to be carried over here.
        roundedRect(cr, w / 2 - 70.5, h / 2 - 6, 141, 12, 6);
        fill(cr, Color{0, 0, 0, 0.35});
    }));
    f.push_back(frame("hpbar_fill", 139, 10, [](cairo_t* cr, double w, double h) { bar(cr, w, h, ink::green); }));
    f.push_back(frame("icon_2x", 26, 26, [](cairo_t* cr, double w, double h) {
        textBadge(cr, w, h, "2x", ink::gold.shade(-0.2), false);
    }));
    f.push_back(frame("pickup_2x", 30, 30, [](cairo_t* cr, double w, double h) {
        textBadge(cr, w, h, "2x", ink::gold, true);
    }));
    const std::pair<const char*, Symbol> pickups[] = {{"flamethrower", Symbol::Flame}, {"laser", Symbol::Laser},
                                                      {"magnet", Symbol::Magnet},      {"missile", Symbol::Missile},
                                                      {"singularity", Symbol::Singularity}};
    // Each kind yields three frames under one stem: a dark icon, a gold one ending in _up, and the
    // see-through bubble. The repair and 2x frames below have no _up look.
    for (auto [name, sym] : pickups) {
        f.push_back(frame(std::string("icon_") + name, 30, 30, [sym = sym](cairo_t* cr, double w, double h) {
            badge(cr, w, h, sym, ink::darkmetal.shade(0.1), false);
        }));
        f.push_back(frame(std::string("icon_") + name + "_up", 30, 30, [sym = sym](cairo_t* cr, double w, double h) {
            badge(cr, w, h, sym, ink::gold.shade(-0.1), false);
        }));
        f.push_back(frame(std::string("pickup_") + name, 30, 30, [sym = sym](cairo_t* cr, double w, double h) {
            badge(cr, w, h, sym, ink::sky, true);
        }));
    }
    f.push_back(frame("icon_repair", 30, 30, [](cairo_t* cr, double w, double h) {
        badge(cr, w, h, Symbol::Wrench, ink::green.shade(-0.2), false);
    }));
    f.push_back(frame("pickup_repair", 30, 30, [](cairo_t* cr, double w, double h) {
        badge(cr, w, h, Symbol::Wrench, ink::green, true);
    }));
    f.push_back(frame("icon_survivor", 30, 30, [](cairo_t* cr, double w, double h) {
        badge(cr, w, h, Symbol::Person, ink::orange.shade(-0.2), false);
    }));
    for (int i = 1; i <= 2; ++i) {
        // i is passed on as the frame number, so survivor1 has its arms raised and survivor2 has
        // them lowered.
        f.push_back(frame("survivor" + std::to_string(i), 16, 26, [i](cairo_t* cr, double, double) { survivor(cr, i); }));
    }
    return s;
}
