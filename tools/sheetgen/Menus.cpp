// The sheets of the menu screens and popups: game over, hangar, home, map,
// settings, tutorial, daily reward and shop.
#include <cmath>
#include <utility>

#include "Sheets.hpp"
#include "Ui.hpp"
#include "Vehicles.hpp"
#include "artkit/Type.hpp"

using namespace art;

namespace {

// A medal hanging from its ribbon, in a w x h box.
void medal(cairo_t* cr, double w, double h, Symbol sym, bool earned) {
    // An unearned medal turns grey all over and leaves out its symbol, so the sym argument has no
    // effect then and callers may pass a placeholder.
    const Color metal = earned ? ink::gold : ink::grey;
    polygon(cr, {{w * 0.3, 0.5}, {w * 0.5, h * 0.45}, {w * 0.7, 0.5}});
    // Line widths follow the medal's width but have a floor, so the small medals keep visible
    // edges. At w = 55 the ribbon's outline is 55 / 30 = 1.83; at w = 19 it would be 0.63 and is
    // raised to 1.
    shade(cr, earned ? ink::red : ink::grey.shade(-0.3), std::max(1.0, w / 30));
    double r = w * 0.44;
    // The disc rests one point above the box's bottom and is drawn after the ribbon to cover its
    // tip. In a 55 x 82 box r is 24.2, so the disc's top is at 82 - 48.4 - 1 = 32.6, above the
    // ribbon's tip at 36.9.
    ellipse(cr, w / 2, h - r - 1, r, r);
    shade(cr, metal, std::max(1.0, w / 28));
    ellipse(cr, w / 2, h - r - 1, r * 0.72, r * 0.72);
    stroke(cr, metal.shade(-0.35), std::max(0.6, w / 40));
    if (earned) symbol(cr, sym, w / 2, h - r - 1, r * 1.05);
}

// The body and its tail go into one path and are shaded together. The body ends at h - 11 and the
// tail starts at h - 12, so they overlap by a point and no gap opens between them. The tail's
// width grows with w but its height stays 11 points: at w = 160 it runs from x = 32 to 54.4 with
// its tip at 25.6.
void speechBubble(cairo_t* cr, double w, double h) {
    roundedRect(cr, 1, 1, w - 2, h - 12, 12);
    cairo_move_to(cr, w * 0.2, h - 12);
    cairo_line_to(cr, w * 0.16, h - 1);
    cairo_line_to(cr, w * 0.34, h - 12);
    shade(cr, ink::white);
}

// Fills the box from (0, 0) to (w, h) within whatever clip is set; the tutorial pages rely on that
// for their rounded corners. Both colours keep their alpha, so a gradient can fade to nothing.
void verticalGradient(cairo_t* cr, double w, double h, const Color& top, const Color& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern as its source, so this releases only the
    // one taken at creation.
    cairo_pattern_destroy(p);
}

// A round glow that reaches the nearer pair of edges. Past the last stop the pattern repeats its
// end colour, which is fully clear, so the rectangle's corners stay empty. The strength at the
// centre is fixed at 0.9; the alpha of c is not used.
void glow(cairo_t* cr, double w, double h, const Color& c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::min(w, h) / 2);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Stacks coins three to a row from the bottom up, each row 3 points further right and 7 higher.
// Later coins cover earlier ones, so the order of the loop makes the pile. Five coins in a 40 x 40
// box stand at x = 12, 20 and 28 on y = 27.2, then at 15 and 23 on y = 20.2. A count of zero draws
// nothing.
void coinPile(cairo_t* cr, double w, double h, int coins) {
    for (int i = 0; i < coins; ++i) {
        int row = i / 3, col = i % 3;
        coin(cr, w * (0.3 + col * 0.2) + row * 3, h * 0.68 - row * 7, std::min(w, h) * 0.18);
    }
}

// The same stacking as coinPile with a rise of 8 points a row; four gems give a full row of three
// and one above its left end.
void gemPile(cairo_t* cr, double w, double h, int gems) {
    for (int i = 0; i < gems; ++i) {
        int row = i / 3, col = i % 3;
        gem(cr, w * (0.3 + col * 0.2) + row * 3, h * 0.66 - row * 8, std::min(w, h) * 0.36);
    }
}

// The hangar's canvas of the big helicopter and its overlays (650 x 723
// master pixels); the helicopter is the run's drawing, enlarged.
constexpr int kHangarW = 650, kHangarH = 723;
// Wraps a part drawn in the helicopter's own coordinates for the hangar canvas. The helicopter,
// armour and guns all pass through this one transform, which keeps the overlays in register with
// the body; changing it for one part alone would shift that part. The part is captured by value
// because the returned function outlives this call.
Draw hangar(std::function<void(cairo_t*)> part) {
    return [part](cairo_t* cr, double, double) {
        // The shift comes before the scale, so it is counted in canvas units and is not enlarged
        // 2.6 times.
        cairo_translate(cr, 5.8, 7.6);
        cairo_scale(cr, 2.6, 2.6);
        part(cr);
    };
}

}  // namespace

SheetSpec contentGameOverSheet() {
    SheetSpec s = sheet("ContentGameOver-sheet", "assets/ContentGameOver", 767, 327);
    // Free space for the other frames: the board takes x = 0 to 253, one column stays empty, and
    // the rest of the width is 767 - 254 = 513. Change this together with board.at or frames may
    // overlap.
    s.bins = {{254, 0, 513, 327}};
    auto& f = s.frames;
    FrameSpec board = canvasFrame("general", 1014, 1305, [](cairo_t* cr, double w, double h) {
        ui::panel(cr, 1, 1, w - 2.5, h - 2, 14);
        roundedRect(cr, 16, 14, w - 34, 44, 10);
        shade(cr, ink::brown.shade(0.2), 1.5);
        // Three rows, 46 high and 56 apart, so 10 points lie between them; they start at y = 80,
        // 136 and 192.
        for (int i = 0; i < 3; ++i) {
            roundedRect(cr, 20, 80 + i * 56, w - 42, 46, 8);
            shade(cr, ink::cream.shade(-0.08), 1);
        }
    });
    board.at = Rect{0, 0, 253, 327};
    board.sourceAt = Rect{0, 0, 0, 0};
    f.push_back(board);
    addButtonPair(f, "bt_share", 120, 44, [](cairo_t* cr, double w, double h, bool p) {
        double cy = ui::button(cr, w, h, ui::kBlue, p);
        // The icon is placed by the height that the button call returns for this state, not by h /
        // 2. The other button faces in these sheets do the same.
        symbol(cr, Symbol::Share, 24, cy, 24);
    });
    f.push_back(frame("gradient", 40, 160, [](cairo_t* cr, double w, double h) {
        verticalGradient(cr, w, h, Color{0.18, 0.25, 0.3, 0}, Color{0.18, 0.25, 0.3, 0.9});
    }));
    f.push_back(frame("gradient_score", 200, 40, [](cairo_t* cr, double w, double h) {
        // A band that is strongest in the middle and clear at both ends. The three stops share one
        // colour, so only the opacity changes along it.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.9, 0.3, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 0.9, 0.3, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.9, 0.3, 0);
        cairo_rectangle(cr, 0, 2, w, h - 4);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }));
    const std::pair<const char*, Symbol> medals[] = {{"medal_boss_big", Symbol::Star},
                                                     {"medal_enemies_big", Symbol::Bullet},
                                                     {"medal_survivors_big", Symbol::Person}};
    for (auto [name, sym] : medals) {
        // The symbol is copied into the lambda under its own name, so the drawing does not depend
        // on the loop's variables.
        f.push_back(frame(name, 55, 82, [sym = sym](cairo_t* cr, double w, double h) { medal(cr, w, h, sym, true); }));
    }
    f.push_back(frame("medal_big_off", 55, 82, [](cairo_t* cr, double w, double h) {
        medal(cr, w, h, Symbol::Star, false);
    }));
    f.push_back(frame("medal_glow", 100, 100, [](cairo_t* cr, double w, double h) { glow(cr, w, h, ink::gold); }));
    f.push_back(frame("speech_bg", 160, 60, speechBubble));
    f.push_back(frame("speech_bg_big", 220, 100, speechBubble));
    return s;
}

SheetSpec contentHangarSheet() {
    SheetSpec s = sheet("ContentHangar-sheet", "assets/ContentHangar", 362, 424);
    // chopper_armor_1 is fixed at (280, 260) and 0fill at (180, 422).
    s.bins = {{0, 0, 362, 259}, {0, 260, 279, 161}, {349, 260, 13, 70}, {280, 331, 82, 93}};
    auto& f = s.frames;
    FrameSpec fill0 = untrimmed("0fill", 2, 2, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fill(cr, ink::white);
    });
    // The 2 x 2 square sits below the second bin, which ends at y = 260 + 161 = 421, and left of
    // the last one, which starts at x = 280.
    fill0.at = Rect{180, 422, 2, 2};
    f.push_back(fill0);
    // Gives each helicopter part the same full canvas and the same transform, so the parts'
    // positions on it can be compared directly.
    auto add = [&](const std::string& name, std::function<void(cairo_t*)> part) {
        f.push_back(canvasFrame(name, kHangarW, kHangarH, hangar(std::move(part))));
    };
    add("chopper", [](cairo_t* cr) { helicopter(cr, HeliLook{}, 0.1); });
    for (int level = 1; level <= 3; ++level) {
        add("chopper_armor_" + std::to_string(level), [level](cairo_t* cr) { armor(cr, level); });
    }
    // Index 2 is chopper_armor_1 only because 0fill and chopper were pushed before it; a frame
    // added or moved ahead of it would send this placement to the wrong frame. The rectangle ends
    // at x = 348 and y = 330, one short of the bins that start at x = 349 and y = 331.
    f[2].at = Rect{280, 260, 68, 70};
    f[2].sourceAt = Rect{68, 48, 0, 0};
    add("chopper_big_cannon", [](cairo_t* cr) { gun(cr, Gun::BigCannon); });
    add("chopper_big_mg", [](cairo_t* cr) { gun(cr, Gun::BigMg); });
    add("chopper_small_mg", [](cairo_t* cr) { gun(cr, Gun::Small); });
    // Returns a drawing function that holds both flags by value, so the three button frames share
    // one layout. A maxed button is grey with a star, the others green with a plus.
    auto upgrade = [](bool maxed, bool pressed) {
        return [maxed, pressed](cairo_t* cr, double w, double h) {
            double cy = ui::button(cr, w, h - 4, maxed ? ui::kGrey : ui::kGreen, pressed, 8);
            if (maxed) symbol(cr, Symbol::Star, w / 2, cy, 20);
            else symbol(cr, Symbol::Plus, w / 2, cy, 22);
        };
    };
    f.push_back(frame("bt_upgrade_max", 35, 43, upgrade(true, false)));
    f.push_back(frame("bt_upgrade_notpressed", 35, 43, upgrade(false, false)));
    f.push_back(frame("bt_upgrade_pressed", 35, 43, upgrade(false, true)));
    f.push_back(frame("chopper_bg", 150, 150, [](cairo_t* cr, double w, double h) {
        glow(cr, w, h, ink::sky.shade(0.5));
        // A flat shadow over the glow: at 150 x 150 it is centred on y = 129, with radii of 60 and
        // 12.
        ellipse(cr, w / 2, h * 0.86, w * 0.4, h * 0.08);
        fill(cr, Color{0.1, 0.15, 0.2, 0.35});
    }));
    f.push_back(frame("coin", 20, 20, [](cairo_t* cr, double w, double h) { coin(cr, w / 2, h / 2, 8.5); }));
    f.push_back(frame("gem", 20, 20, [](cairo_t* cr, double w, double h) { gem(cr, w / 2, h / 2, w * 0.85); }));
    f.push_back(frame("drone", 40, 34, [](cairo_t* cr, double, double) {
        // The enlargement shrinks the space the drone is drawn in: the 40 x 34 frame is about 26.7
        // x 22.7 in the drone's own units.
        cairo_scale(cr, 1.5, 1.5);
        drone(cr, 0.1);
    }));
    // The upgrade row: its strip and the nine item icons on one 151 x 43 canvas.
    f.push_back(frame("list_box", 151, 43, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, 8);
        shade(cr, ink::cream, 1.5);
        // The icon's tile covers x = 4 to 39 and is 35 high, which puts its centre at x = 21.5.
        roundedRect(cr, 4, 4, 35, h - 8, 6);
        fill(cr, ink::brown.shade(0.55));
    }));
    const std::pair<const char*, Symbol> items[] = {
        {"icon_armor", Symbol::Shield},      {"icon_drone", Symbol::Drone},  {"icon_flamethrower", Symbol::Flame},
        {"icon_laser", Symbol::Laser},       {"icon_magnet", Symbol::Magnet}, {"icon_maingun", Symbol::Bullet},
        {"icon_missile", Symbol::Missile},   {"icon_repair", Symbol::Wrench}, {"icon_singularity", Symbol::Singularity}};
    for (auto [name, sym] : items) {
        f.push_back(frame(name, 151, 43, [sym = sym](cairo_t* cr, double, double h) {
            // Centred at 21.5, the middle of list_box's tile, at a size of 30 inside its 35. An
            // icon frame laid over the strip at the same origin lands in the tile; move the tile
            // and this number must follow.
            symbol(cr, sym, 21.5, h / 2, 30);
        }));
    }
    // Both states have the same 8 x 22 bar in the same frame, so swapping them changes the colour
    // and not the position.
    for (bool on : {false, true}) {
        f.push_back(frame(on ? "upgrade_bullet_on" : "upgrade_bullet_off", 18, 43, [on](cairo_t* cr, double w, double h) {
            roundedRect(cr, w / 2 - 4, h / 2 - 11, 8, 22, 3);
            shade(cr, on ? ink::green : ink::grey.shade(-0.2), 1.5);
        }));
    }
    return s;
}

SheetSpec contentHomeSheet() {
    SheetSpec s = sheet("ContentHome-sheet", "assets/ContentHome", 160, 214);
    // The lower two bins leave x = 93 to 97 free for the strip, which is fixed at x = 94 and 2
    // wide, with an empty column on either side.
    s.bins = {{0, 0, 160, 139}, {0, 140, 93, 74}, {97, 140, 63, 74}};
    auto& f = s.frames;
    // Makes both states of a round button. The face is called after the button so that it lies on
    // top, and gets the centre to draw around. The frames are untrimmed, so both states keep the
    // full 46 x 48.
    auto pair = [&](const std::string& stem, const Color& c, std::function<void(cairo_t*, double, double)> face) {
        for (bool pressed : {false, true}) {
            f.push_back(untrimmed(stem + (pressed ? "_pressed" : "_notpressed"), 46, 48,
                                  [c, face, pressed](cairo_t* cr, double w, double) {
                                      double cy = ui::roundButton(cr, w, c, pressed);
                                      face(cr, w / 2, cy);
                                  }));
        }
    };
    pair("bt_like", ui::kFacebook, [](cairo_t* cr, double x, double y) { symbol(cr, Symbol::Thumb, x, y, 24); });
    pair("bt_moregames", ui::kOrange, [](cairo_t* cr, double x, double y) { symbol(cr, Symbol::Play, x + 1, y, 24); });
    pair("bt_noads", ui::kRed, [](cairo_t* cr, double x, double y) {
        label(cr, "ADS", x, y, 13, ink::cream, 1.2);
        // The slash is drawn after the letters so that it crosses them, rising from lower left to
        // upper right.
        cairo_move_to(cr, x - 13, y + 8);
        cairo_line_to(cr, x + 13, y - 8);
        stroke(cr, ink::outline, 3);
    });
    pair("bt_options", ui::kGrey.shade(-0.2), [](cairo_t* cr, double x, double y) { symbol(cr, Symbol::Gear, x, y, 26); });
    FrameSpec strip = untrimmed("strip", 2, 64, [](cairo_t* cr, double w, double h) {
        // The clear end is cream with no alpha rather than another colour, so the fade does not
        // change hue. The frame is untrimmed because its top is transparent and has to count in
        // the height of 64.
        verticalGradient(cr, w, h, ink::cream.withAlpha(0), ink::cream);
    });
    strip.at = Rect{94, 140, 2, 64};
    f.push_back(strip);
    return s;
}

SheetSpec contentMapSheet() {
    SheetSpec s = sheet("ContentMap-sheet", "assets/ContentMap", 164, 256);
    auto& f = s.frames;
    for (bool pressed : {false, true}) {
        f.push_back(frame(pressed ? "bt_daily_pressed" : "bt_daily_notpressed", 70, 67, [pressed](cairo_t* cr, double, double) {
            // The shift leaves room in the frame for daily_reward_marker: the 56-point button
            // starts at x = 7 and y = 5.
            cairo_translate(cr, 7, 5);
            double cy = ui::roundButton(cr, 56, ui::kOrange, pressed);
            symbol(cr, Symbol::Calendar, 28, cy, 30);
        }));
    }
    f.push_back(frame("daily_reward_marker", 70, 67, [](cairo_t* cr, double, double) {
        // The marker uses the same 70 x 67 canvas as the daily button, so at the same origin it
        // covers the button's upper right: the disc spans x = 50 to 68 and y = 1 to 19, while the
        // button's width ends at x = 63.
        ellipse(cr, 59, 10, 9, 9);
        shade(cr, ink::red, 1.5);
        label(cr, "!", 59, 10, 14, ink::cream, 1);
    }));
    addButtonPair(f, "bt_help", 40, 40, [](cairo_t* cr, double w, double, bool p) {
        double cy = ui::roundButton(cr, w, ui::kBlue, p);
        symbol(cr, Symbol::Question, w / 2, cy, 22);
    });
    addButtonPair(f, "bt_home", 40, 40, [](cairo_t* cr, double w, double, bool p) {
        double cy = ui::roundButton(cr, w, ui::kOrange, p);
        symbol(cr, Symbol::Home, w / 2, cy, 22);
    });
    // Builds the face of a level button; only a locked one gets a symbol, the others stay blank.
    // The pressed frame differs both by the flag and by a lighter green passed in as its colour.
    auto level = [](const Color& c, bool pressed, bool locked) {
        return [c, pressed, locked](cairo_t* cr, double w, double) {
            double cy = ui::roundButton(cr, w, c, pressed);
            if (locked) symbol(cr, Symbol::Lock, w / 2, cy, 22);
        };
    };
    f.push_back(frame("bt_level_locked", 46, 46, level(ui::kGrey, false, true)));
    f.push_back(frame("bt_level_notpressed", 46, 46, level(ui::kGreen, false, false)));
    f.push_back(frame("bt_level_pressed", 46, 46, level(ui::kGreen.shade(0.2), true, false)));
    f.push_back(frame("locked_star", 30, 30, [](cairo_t* cr, double w, double h) {
        star(cr, w / 2, h / 2 + 1, 13, 6, 5);
        shade(cr, ink::grey, 1.5);
        symbol(cr, Symbol::Lock, w / 2, h / 2 + 2, 11);
    }));
    const std::pair<const char*, Symbol> medals[] = {{"medal_boss_small", Symbol::Star},
                                                     {"medal_enemies_small", Symbol::Bullet},
                                                     {"medal_survivors_small", Symbol::Person}};
    for (auto [name, sym] : medals) {
        f.push_back(frame(name, 19, 29, [sym = sym](cairo_t* cr, double w, double h) { medal(cr, w, h, sym, true); }));
    }
    f.push_back(frame("medal_small_off", 19, 29, [](cairo_t* cr, double w, double h) {
        medal(cr, w, h, Symbol::Star, false);
    }));
    f.push_back(frame("shockwave", 60, 60, [](cairo_t* cr, double w, double h) {
        // Two rings with a clear gap: the outer covers radii 24.5 to 27.5, the fainter inner one
        // 21 to 23. Both stay inside the frame's half width of 30.
        ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
        stroke(cr, ink::white.withAlpha(0.9), 3);
        ellipse(cr, w / 2, h / 2, w / 2 - 8, h / 2 - 8);
        stroke(cr, ink::white.withAlpha(0.4), 2);
    }));
    return s;
}

SheetSpec contentSettingsSheet() {
    SheetSpec s = sheet("ContentSettings-sheet", "assets/ContentSettings", 484, 216);
    auto& f = s.frames;
    addButtonPair(f, "bt_login", 200, 48, [](cairo_t* cr, double w, double h, bool p) {
        double cy = ui::button(cr, w, h, ui::kFacebook, p);
        // The white tile is centred on cy, so it stays with the button's face in both states. The
        // letter is drawn in the button's own blue with no outline, which makes it look cut out of
        // the tile.
        roundedRect(cr, 12, cy - 14, 28, 28, 5);
        shade(cr, ink::white, 1.5);
        label(cr, "f", 27, cy + 1, 24, ui::kFacebook, 0, Face::Plain);
    });
    addButtonPair(f, "bt_restore", 200, 48, [](cairo_t* cr, double w, double h, bool p) {
        double cy = ui::button(cr, w, h, ui::kOrange, p);
        symbol(cr, Symbol::Restore, 26, cy, 26);
    });
    for (bool checked : {false, true}) {
        f.push_back(frame(checked ? "checkbox_pressed" : "checkbox_notpressed", 40, 40, [checked](cairo_t* cr, double w, double h) {
            roundedRect(cr, 3, 3, w - 6, h - 6, 7);
            shade(cr, ink::cream, 2);
            // Only the tick differs between the states; the box beneath is identical, so it does
            // not jump when toggled.
            if (checked) symbol(cr, Symbol::Check, w / 2, h / 2, 30);
        }));
    }
    // A soft glow behind a popup's contents: an ellipse of pale light that
    // fades out long before the frame's edges, so it never reads as a box.
    f.push_back(frame("gradient", 160, 200, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // In the scaled space the frame runs from -1 to 1 both ways, so a plain circle of radius 1
        // becomes an ellipse 160 wide and 200 high. The save and restore keep this scale from
        // reaching later drawing.
        cairo_scale(cr, w / 2, h / 2);
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        const Color glow{0.62, 0.84, 0.93, 1};
        // Pairs of position and opacity. At 0.85, which is 68 of the 80 points to the side edge,
        // only 0.03 is left, and beyond 1 the paint is fully clear.
        for (auto [at, alpha] : {std::pair{0.0, 0.42}, {0.35, 0.3}, {0.65, 0.12}, {0.85, 0.03}, {1.0, 0.0}}) {
            cairo_pattern_add_color_stop_rgba(p, at, glow.r, glow.g, glow.b, alpha);
        }
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }));
    return s;
}

SheetSpec contentTutorialSheet() {
    SheetSpec s = sheet("ContentTutorial-sheet", "assets/ContentTutorial", 714, 824);
    // Six pages on one 420 x 383 canvas; each picture fills the same 340 x 260 panel.
    for (int page = 1; page <= 6; ++page) {
        s.frames.push_back(frame("tutorial" + std::to_string(page), 420, 383, [page](cairo_t* cr, double, double) {
            const double x = 40, y = 60, w = 340, h = 260;
            roundedRect(cr, x, y, w, h, 16);
            cairo_save(cr);
            // Clipping uses up the path, which is why the rounded panel is built again before its
            // outline is stroked. The clip is dropped first, or it would cut off the outer half of
            // that outline.
            cairo_clip(cr);
            // The gradient spans the whole canvas height, so the panel, from y = 60 to 320, shows
            // only about 16 to 84 percent of it and neither end colour in full.
            verticalGradient(cr, 420, 383, Color::hex(0x6fb7e6), Color::hex(0xcfeaf5));
            cairo_restore(cr);
            roundedRect(cr, x, y, w, h, 16);
            stroke(cr, ink::outline, 3);
            // Places the helicopter by a point near its middle. The offset is taken before the
            // scale, so (cx, cy) falls on about (29.3, 26.7) in the helicopter's own units. The
            // state is saved and restored so that the rest of the picture keeps the page's
            // coordinates.
            auto chopper = [&](double cx, double cy) {
                cairo_save(cr);
                cairo_translate(cr, cx - 44, cy - 40);
                cairo_scale(cr, 1.5, 1.5);
                helicopter(cr, HeliLook{}, 0.1);
                cairo_restore(cr);
            };
            switch (page) {
                case 1:  // touch to climb
                    chopper(x + 120, y + 140);
                    cairo_save(cr);
                    cairo_translate(cr, x + 250, y + 130);
                    // Positive angles turn clockwise on the screen, since y points down. The arrow
                    // is drawn at the origin after the move, so it turns in place; the next page
                    // turns the same symbol the opposite way.
                    cairo_rotate(cr, kPi / 2);
                    symbol(cr, Symbol::Arrow, 0, 0, 80);
                    cairo_restore(cr);
                    break;
                case 2:  // let go to sink
                    chopper(x + 120, y + 120);
                    cairo_save(cr);
                    cairo_translate(cr, x + 250, y + 130);
                    cairo_rotate(cr, -kPi / 2);
                    symbol(cr, Symbol::Arrow, 0, 0, 80);
                    cairo_restore(cr);
                    break;
                case 3:  // collect coins and gems
                    chopper(x + 90, y + 130);
                    // Coins stand 34 apart, at x + 180 to x + 282.
                    for (int i = 0; i < 4; ++i) coin(cr, x + 180 + i * 34, y + 120, 13);
                    gem(cr, x + 300, y + 180, 34);
                    break;
                case 4:  // pick-ups
                    chopper(x + 90, y + 130);
                    symbol(cr, Symbol::Flame, x + 200, y + 100, 50);
                    symbol(cr, Symbol::Magnet, x + 280, y + 150, 50);
                    symbol(cr, Symbol::Wrench, x + 210, y + 200, 44);
                    break;
                case 5:  // shoot enemies
                    chopper(x + 90, y + 130);
                    for (int i = 0; i < 3; ++i) {
                        // The shots are 6 high and centred on y + 130, the height given to the
                        // helicopter, so they appear to leave it in a level line. The last one
                        // ends at x + 228, before the enemy's origin at x + 240.
                        roundedRect(cr, x + 150 + i * 30, y + 127, 18, 6, 3);
                        shade(cr, ink::yellowWhite, 1.5);
                    }
                    cairo_save(cr);
                    cairo_translate(cr, x + 240, y + 90);
                    enemyHelicopter(cr, 1.4, false, 0.1);
                    cairo_restore(cr);
                    break;
                case 6:  // rescue survivors
                    chopper(x + 110, y + 110);
                    symbol(cr, Symbol::Person, x + 250, y + 190, 60);
                    symbol(cr, Symbol::Heart, x + 250, y + 110, 44);
                    break;
            }
        }));
    }
    return s;
}

SheetSpec popupDailyRewardSheet() {
    SheetSpec s = sheet("PopupDailyReward-sheet", "assets/PopupDailyReward", 323, 220);
    auto& f = s.frames;
    addButtonPair(f, "bt_ok", 90, 40, [](cairo_t* cr, double w, double h, bool p) {
        double cy = ui::button(cr, w, h, ui::kGreen, p);
        symbol(cr, Symbol::Check, w - 18, cy, 20);
    });
    f.push_back(frame("coin01", 30, 30, [](cairo_t* cr, double w, double h) { coin(cr, w / 2, h / 2, 13); }));
    f.push_back(frame("gem01", 30, 30, [](cairo_t* cr, double w, double h) { gem(cr, w / 2, h / 2, w * 0.85); }));
    // One shape for all the day tiles, with colour and outline as the only differences. The inset
    // of 1.5 exceeds half of the widest outline, 2.5 / 2 = 1.25, so the edge is not cut off by the
    // frame.
    auto tile = [](const Color& c, double outline) {
        return [c, outline](cairo_t* cr, double w, double h) {
            roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 8);
            shade(cr, c, outline);
        };
    };
    f.push_back(frame("reward_bg", 54, 62, tile(ink::cream, 2)));
    f.push_back(frame("reward_day", 54, 62, tile(ink::cream.shade(-0.25), 2)));
    f.push_back(frame("reward_today", 54, 62, tile(ink::gold.shade(0.3), 2.5)));
    // The last day's tile is as wide as two ordinary ones and a gap of 8: 54 + 8 + 54 = 116.
    f.push_back(frame("reward_lastday", 116, 62, tile(ink::cream, 2)));
    f.push_back(frame("reward_lasttoday", 116, 62, tile(ink::gold.shade(0.3), 2.5)));
    // The frame is 8 larger than a day tile both ways, so when centred on one it reaches 4 points
    // past each side and its ring runs around the tile's edge.
    f.push_back(frame("reward_highlight", 62, 70, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 3, 3, w - 6, h - 6, 10);
        stroke(cr, ink::gold.shade(0.4), 4);
    }));
    f.push_back(frame("reward_check", 24, 24, [](cairo_t* cr, double w, double h) {
        ellipse(cr, w / 2, h / 2, w / 2 - 1.5, h / 2 - 1.5);
        shade(cr, ink::green, 1.5);
        symbol(cr, Symbol::Check, w / 2, h / 2, 16);
    }));
    f.push_back(frame("reward_coins", 40, 40, [](cairo_t* cr, double w, double h) { coinPile(cr, w, h, 5); }));
    f.push_back(frame("reward_gems", 40, 40, [](cairo_t* cr, double w, double h) { gemPile(cr, w, h, 4); }));
    return s;
}

SheetSpec popupShopSheet() {
    SheetSpec s = sheet("PopupShop-sheet", "assets/PopupShop", 512, 136);
    auto& f = s.frames;
    // Plain: the shop writes "BUY" on it.
    addButtonPair(f, "bt_buy", 60, 32, [](cairo_t* cr, double w, double h, bool p) { ui::button(cr, w, h, ui::kGreen, p); });
    for (int i = 1; i <= 4; ++i) {
        f.push_back(frame("icon_coinpack" + std::to_string(i), 46, 40, [i](cairo_t* cr, double w, double h) {
            // The count comes to twice i, with one more for the last pack: 2, 4, 6 and 9 coins.
            // Nine fills three whole rows of the pile.
            coinPile(cr, w, h, 1 + i * 2 - 1 + (i == 4));
        }));
        f.push_back(frame("icon_diamondpack" + std::to_string(i), 46, 40, [i](cairo_t* cr, double w, double h) {
            // The comparison counts as 0 or 1, so the extra gems start at the third pack: 1, 2,
            // then 3 + 1 = 4 and 4 + 2 = 6.
            gemPile(cr, w, h, i + (i > 2) * (i - 2));
        }));
    }
    // One strip per shop row: the rows stand 50 points apart in a 450-point box.
    f.push_back(frame("list_box", 390, 46, [](cairo_t* cr, double w, double h) {
        roundedRect(cr, 1, 1, w - 2, h - 2, 10);
        shade(cr, ink::cream, 1.5);
    }));
    return s;
}
