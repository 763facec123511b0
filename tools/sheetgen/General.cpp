// The shared General sheet (menu buttons, currencies) and the Tiles sheet
// (box border, obstacle column pieces).
#include "Sheets.hpp"
#include "Ui.hpp"

using namespace art;

// Builds the frame lists of the General and Tiles sheets and supplies the helper that other sheets
// also use for buttons. The helper appends two frames per button, at rest first and then pressed,
// named by suffix, and passes the state to one shared drawing function so that both looks stay the
// same size. The sheet functions return a SheetSpec whose frames carry their own drawing
// callables. On the Tiles sheet the pieces must join when laid side by side, so their bands,
// shafts and edges share fixed measures.
void addButtonPair(std::vector<FrameSpec>& frames, const std::string& stem, double w, double h,
                   const std::function<void(cairo_t*, double, double, bool)>& draw) {
    for (bool pressed : {false, true}) {
        // draw is captured by value: the reference may point to a temporary made from the caller's
        // lambda, which ends with the call, while the frame lives on in the list.
        frames.push_back(frame(stem + (pressed ? "_pressed" : "_notpressed"), w, h,
                               [draw, pressed](cairo_t* cr, double fw, double fh) {
                                   draw(cr, fw, fh, pressed);
                               }));
    }
}

namespace {

void noCurrency(cairo_t* cr, double w, double h, bool coins) {
    if (coins) {
        // The coins climb by 4 points from left to right, and each overlaps the one before it. At
        // 72 points they stand at x 23, 36 and 49 with a radius of 14.4.
        for (int i = 0; i < 3; ++i) coin(cr, w * 0.5 + (i - 1) * w * 0.18, h * 0.55 - i * 4, w * 0.2);
    } else {
        gem(cr, w * 0.5, h * 0.48, w * 0.6);
    }
    // Both radii come from w, so the red mark stays round whatever the height, and it is drawn
    // last to lie over the currency.
    ellipse(cr, w * 0.72, h * 0.72, w * 0.17, w * 0.17);
    shade(cr, ink::red);
    symbol(cr, Symbol::Cross, w * 0.72, h * 0.72, w * 0.22);
}

}  // namespace

SheetSpec generalSheet() {
    SheetSpec s = sheet("General-sheet", "assets/General", 502, 216);
    auto& f = s.frames;
    addButtonPair(f, "bt_back", 50, 50, [](cairo_t* cr, double w, double, bool p) {
        // The button call returns the y that the symbol is centred on. Using it instead of h / 2
        // keeps face and symbol together in both states.
        double cy = ui::roundButton(cr, w, ui::kOrange, p);
        symbol(cr, Symbol::Arrow, w / 2, cy, w * 0.55);
    });
    addButtonPair(f, "bt_close", 44, 44, [](cairo_t* cr, double w, double, bool p) {
        double cy = ui::roundButton(cr, w, ui::kRed, p);
        symbol(cr, Symbol::Cross, w / 2, cy, w * 0.55);
    });
    // The counters stand 100 points apart on the screens that show both.
    addButtonPair(f, "bt_morecoins", 98, 36, [](cairo_t* cr, double w, double h, bool p) {
        double cy = ui::button(cr, w, h, ui::kBlue.shade(-0.25), p);
        coin(cr, 17, cy, 11);
        symbol(cr, Symbol::Plus, w - 15, cy, 18);
    });
    addButtonPair(f, "bt_moregems", 98, 36, [](cairo_t* cr, double w, double h, bool p) {
        double cy = ui::button(cr, w, h, ui::kPurple.shade(-0.25), p);
        gem(cr, 17, cy, 22);
        symbol(cr, Symbol::Plus, w - 15, cy, 18);
    });
    addButtonPair(f, "bt_ok", 110, 46, [](cairo_t* cr, double w, double h, bool p) {
        // The check is placed from the right edge, at x 88 of 110, so the rest of the face stays
        // free.
        double cy = ui::button(cr, w, h, ui::kGreen, p);
        symbol(cr, Symbol::Check, w - 22, cy, 26);
    });
    addButtonPair(f, "bt_ok_small", 80, 40, [](cairo_t* cr, double w, double h, bool p) {
        double cy = ui::button(cr, w, h, ui::kGreen, p);
        symbol(cr, Symbol::Check, w - 15, cy, 18);
    });
    addButtonPair(f, "bt_style01", 160, 48, [](cairo_t* cr, double w, double h, bool p) {
        ui::button(cr, w, h, ui::kGreen, p);
    });
    addButtonPair(f, "bt_style02", 160, 48, [](cairo_t* cr, double w, double h, bool p) {
        ui::button(cr, w, h, ui::kRed, p);
    });
    f.push_back(frame("gem", 30, 30, [](cairo_t* cr, double w, double h) {
        gem(cr, w / 2, h / 2, w * 0.85);
    }));
    f.push_back(frame("icon_nocoins", 72, 72, [](cairo_t* cr, double w, double h) {
        noCurrency(cr, w, h, true);
    }));
    f.push_back(frame("icon_nogems", 72, 72, [](cairo_t* cr, double w, double h) {
        noCurrency(cr, w, h, false);
    }));
    return s;
}

namespace {

// The box border: bands from the outer side in (outline, brown, dark brown,
// cream), then the box blue of the panel's fill up to the inner side, so the
// border meets the fill 32 points in. The corner draws the same bands as arcs
// round its inner corner, so it joins both edges at any of its four turns.
struct Band {
    // The corner reads only from, while the edges use both values.
    double from, to;  // points from the outer side
    Color color;
};
// Each band starts where the one before it ends, and the last ends at 32, the tile's full size.
// The order matters, because the corner paints the bands over one another.
const Band kBands[] = {{1, 3, ink::outline},
                       {3, 11, ink::brown.shade(0.1)},
                       {11, 13, ink::brown.shade(-0.35)},
                       {13, 16, ink::cream},
                       {16, 32, Color{0.341, 0.458, 0.552, 1}}};

void borderEdge(cairo_t* cr, double w, double h, bool vertical) {
    for (const Band& b : kBands) {
        // Bands run the full length of the tile, so copies laid end to end show no seam. The outer
        // side is the left one when vertical, otherwise the top.
        if (vertical) cairo_rectangle(cr, b.from, 0, b.to - b.from, h);
        else cairo_rectangle(cr, 0, b.from, w, b.to - b.from);
        fill(cr, b.color);
    }
}

void borderCorner(cairo_t* cr, double w, double h) {
    for (const Band& b : kBands) {
        cairo_new_path(cr);
        cairo_move_to(cr, w, h);
        // Each band is a whole quarter disc round the lower right corner, and the next, smaller
        // one covers its inside. The radii are 31, 29, 21, 19 and 16, so at the right edge the
        // brown starts at y 3, just as it does on the top edge piece.
        cairo_arc(cr, w, h, w - b.from, kPi, 1.5 * kPi);
        cairo_close_path(cr);
        fill(cr, b.color);
    }
}

// kind 0 is the foot, 1 the repeating middle and 2 the cap. All three use the same x and cw, so at
// an equal width their shafts line up.
void obstaclePiece(cairo_t* cr, double w, double h, int kind) {
    const Color rock = Color::hex(0x8a7a66);
    double x = 6, cw = w - 12;
    if (kind == 1) {  // middle: repeats, so it runs edge to edge
        cairo_rectangle(cr, x, 0, cw, h);
        shade(cr, rock, 0);
        // The side lines are separate strips, since a line across the top or bottom would show at
        // every joint.
        cairo_rectangle(cr, x, 0, kOutline, h);
        cairo_rectangle(cr, x + cw - kOutline, 0, kOutline, h);
        fill(cr, ink::outline);
        // The rows are 22 apart, half of the 44 point height, so the spacing carries on into the
        // next copy.
        for (double y : {4.0, 26.0}) {
            roundedRect(cr, x + 6, y, cw * 0.45, 14, 3);
            shade(cr, rock.shade(0.15), 1);
            roundedRect(cr, x + 10 + cw * 0.45, y + 11, cw * 0.55 - 16, 14, 3);
            shade(cr, rock.shade(-0.1), 1);
        }
        return;
    }
    // The cap tops a standing column; the foot stands on the ground.
    bool capAtTop = kind == 2;
    double capH = 18;
    // For the foot, 48 points high, the slab starts at 48 - 18 - 2 = 28; the cap's slab starts at
    // 2.
    double capY = capAtTop ? 2 : h - capH - 2;
    // The shaft ends halfway inside the slab, which is painted over it later, so no gap can show.
    // The cap's shaft runs from 11 to the bottom edge, the foot's from 0 to 37.
    double shaftTop = capAtTop ? capY + capH / 2 : 0;
    double shaftBottom = capAtTop ? h : capY + capH / 2;
    cairo_rectangle(cr, x, shaftTop, cw, shaftBottom - shaftTop);
    shade(cr, rock, 0);
    cairo_rectangle(cr, x, shaftTop, kOutline, shaftBottom - shaftTop);
    cairo_rectangle(cr, x + cw - kOutline, shaftTop, kOutline, shaftBottom - shaftTop);
    fill(cr, ink::outline);
    roundedRect(cr, 2, capY, w - 4, capH, 5);
    shade(cr, Color::hex(0x6f8f3a));
    for (int i = 0; i < 4; ++i) {
        ellipse(cr, 12 + i * (w - 24) / 3, capY + capH / 2, 3, 3);
        fill(cr, Color::hex(0x4f6a25));
    }
    // The single brick keeps clear of the slab: 6 points under the cap, or 6 from the top on the
    // foot.
    roundedRect(cr, x + 8, capAtTop ? capY + capH + 6 : 6, cw * 0.5, 14, 3);
    shade(cr, rock.shade(0.15), 1);
}

}  // namespace

SheetSpec tilesSheet() {
    SheetSpec s = sheet("Tiles-sheet", "assets/General", 340, 60);
    s.margin = 4;
    // box_velm_topleft is fixed at (304, 4); pack to its left and under it.
    s.bins = {{4, 4, 300, 52}, {304, 37, 32, 19}};
    auto& f = s.frames;
    FrameSpec corner = untrimmed("box_velm_topleft", 32, 32, borderCorner);
    // The corner ends at x 336 and y 36, and the second bin begins at y 37. If it moves or grows,
    // the bins have to change with it so that nothing is packed over it.
    corner.at = Rect{304, 4, 32, 32};
    f.push_back(corner);
    f.push_back(untrimmed("box_velm_top", 32, 32, [](cairo_t* cr, double w, double h) {
        borderEdge(cr, w, h, false);
    }));
    f.push_back(untrimmed("box_velm_left", 32, 32, [](cairo_t* cr, double w, double h) {
        borderEdge(cr, w, h, true);
    }));
    f.push_back(frame("obstacle_bottom", 70, 48, [](cairo_t* cr, double w, double h) {
        obstaclePiece(cr, w, h, 0);
    }));
    f.push_back(frame("obstacle_middle", 70, 44, [](cairo_t* cr, double w, double h) {
        obstaclePiece(cr, w, h, 1);
    }));
    f.push_back(frame("obstacle_top", 70, 51, [](cairo_t* cr, double w, double h) {
        obstaclePiece(cr, w, h, 2);
    }));
    return s;
}
