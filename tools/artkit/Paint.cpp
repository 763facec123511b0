/*
 * Builds cairo paths and paints them in one shared style, from basic shapes up to complete
 * symbols. The shape helpers only append to the context's current path, and shade, fill, stroke
 * and gloss then paint that path and clear it, so each shape must be built again for each coat of
 * paint. Larger drawings are layers of such build-and-paint pairs, with later layers covering
 * earlier ones. Since paths accumulate, several shapes can share one coat, and a path left over by
 * the caller would be painted along with the first shape.
 */
#include "artkit/Paint.hpp"

#include <algorithm>
#include <cmath>

namespace art {

// Takes 0xRRGGBB and ignores the top byte: 0xf2c230 gives 242/255, 194/255 and 48/255, about 0.95,
// 0.76 and 0.19. Opacity comes only from alpha.
Color Color::hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Color Color::shade(double f) const {
    // Moves each channel a fraction of the way to 1 or to 0: 0.2 with f = 0.5 becomes 0.2 + 0.8 *
    // 0.5 = 0.6, and 0.8 with f = -0.25 becomes 0.6. Beyond |f| = 1 the result would leave the 0
    // to 1 range. Alpha is kept.
    auto mix = [f](double v) { return f >= 0 ? v + (1 - v) * f : v * (1 + f); };
    return {mix(r), mix(g), mix(b), a};
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the shorter side so that corners cannot overlap: a 10 x 4 box
    // asked for radius 3 gets 2.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo_arc would draw a line from any current point to the first
    // corner. The straight sides rely on that same behaviour: each arc is joined to the end of the
    // one before.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Cairo stores path points already transformed, so the ellipse survives the restore, while the
    // restore keeps the stretch away from a later stroke, whose pen would otherwise be uneven.
    // Neither radius may be 0, since cairo treats such a scale as an invalid matrix and puts the
    // context into an error state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    bool first = true;
    for (auto [x, y] : points) {
        if (first) {
            cairo_new_sub_path(cr);
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
        first = false;
    }
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate in steps of half a tip: 5 points make 10 corners 36 degrees
        // apart, starting at -90 degrees, which is up because y grows downwards. Even corners lie
        // on the outer radius and odd ones on the inner.
        double a = -kPi / 2 + i * kPi / points;
        double r = i % 2 ? inner : outer;
        // Right after cairo_new_sub_path there is no current point, so the first cairo_line_to
        // acts as a move.
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void shade(cairo_t* cr, const Color& c, double outlineWidth) {
    double x0, y0, x1, y1;
    // The extents cover the whole current path, so shapes that are painted together share one
    // gradient from the highest top to the lowest bottom. They are in user space, so under a
    // rotated context the light band turns with the shape.
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    auto stop = [p](double at, const Color& k) {
        cairo_pattern_add_color_stop_rgba(p, at, k.r, k.g, k.b, k.a);
    };
    stop(0, c.shade(0.35));
    stop(0.3, c);
    stop(0.7, c);
    stop(1, c.shade(-0.3));
    cairo_set_source(cr, p);
    // The path is kept for the outline, which is stroked centred on the edge, half of it lying
    // over the fill.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can go while it is still the
    // source.
    cairo_pattern_destroy(p);
    if (outlineWidth > 0) {
        // The outline takes the fill's alpha, so a translucent shape fades as a whole.
        setColor(cr, ink::outline.withAlpha(c.a));
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        // With no outline, nothing else would clear the preserved path, and it would leak into the
        // next shape.
        cairo_new_path(cr);
    }
}

void fill(cairo_t* cr, const Color& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

void stroke(cairo_t* cr, const Color& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void gloss(cairo_t* cr, double strength) {
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    // The white fades out at half the height. Below that the gradient's last stop, fully
    // transparent, continues, so filling the whole path leaves the lower half untouched.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y0 + (y1 - y0) * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void coin(cairo_t* cr, double cx, double cy, double r, double turn) {
    // Spinning is shown by narrowing the width alone: r = 10 and turn = 0.5 give a half width of
    // 5. The floor of 0.15 keeps an edge-on coin visible and the ellipse's scale above 0 for any
    // positive r. The sign of turn makes no difference.
    double rx = std::max(0.15, std::fabs(turn)) * r;
    ellipse(cr, cx, cy, rx, r);
    shade(cr, ink::gold);
    ellipse(cr, cx, cy, rx * 0.72, r * 0.72);
    stroke(cr, ink::gold.shade(-0.35), std::max(1.0, r * 0.12));
    // Near edge-on the coin is too narrow for the stamp, so it is left out at 0.4 and below. Above
    // that the star shrinks in both directions, not just in width.
    if (std::fabs(turn) > 0.4) {
        // The stamp: a small star in the middle.
        star(cr, cx, cy, r * 0.38 * std::fabs(turn), r * 0.16 * std::fabs(turn), 5);
        fill(cr, ink::gold.shade(0.45));
    }
}

void gem(cairo_t* cr, double cx, double cy, double w, const Color& c) {
    double h = w * 0.85, top = cy - h * 0.42, mid = cy - h * 0.12, bottom = cy + h * 0.5;
    polygon(cr, {{cx - w * 0.28, top}, {cx + w * 0.28, top}, {cx + w * 0.5, mid}, {cx, bottom},
                 {cx - w * 0.5, mid}});
    shade(cr, c);
    // The facets are plain fills over the shaded body, so no dark lines appear between them. Top
    // and middle are lightened and the right side darkened, while the left side keeps the body's
    // own gradient.
    polygon(cr, {{cx - w * 0.28, top}, {cx - w * 0.12, mid}, {cx + w * 0.12, mid},
                 {cx + w * 0.28, top}});
    fill(cr, c.shade(0.5));
    polygon(cr, {{cx - w * 0.12, mid}, {cx, bottom}, {cx + w * 0.12, mid}});
    fill(cr, c.shade(0.2));
    polygon(cr, {{cx + w * 0.12, mid}, {cx, bottom}, {cx + w * 0.5, mid}});
    fill(cr, c.shade(-0.25));
}

namespace {

void thick(cairo_t* cr, const Color& c, double w) {
    // A dark outline under a coloured line: lines read like the filled shapes.
    cairo_path_t* path = cairo_copy_path(cr);
    // The stroke consumes the path, hence the copy made before it. The extra width is one kOutline
    // on each side: a line of width 5 gets a dark one of 9 beneath it, leaving 2 visible along
    // either edge.
    stroke(cr, ink::outline, w + 2 * kOutline);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    stroke(cr, c, w);
}

}  // namespace

void symbol(cairo_t* cr, Symbol which, double cx, double cy, double s) {
    double h = s / 2;
    // The save keeps colours, line settings and the rotation used by one of the cases from
    // reaching the caller. It does not cover the path, so each case must end with a call that
    // consumes it. There is no default: a new Symbol value draws nothing until it gets a case
    // here.
    cairo_save(cr);
    switch (which) {
        case Symbol::Coin: coin(cr, cx, cy, h * 0.8); break;
        case Symbol::Gem: gem(cr, cx, cy, s * 0.85); break;
        // Five tips reach further up than down, so the centre is lowered: the top lies at 0.95h -
        // 0.08h = 0.87h above cy and the lower tips about 0.85h below it.
        case Symbol::Star: star(cr, cx, cy + h * 0.08, h * 0.95, h * 0.42, 5); shade(cr, ink::gold); break;
        case Symbol::Check:
            cairo_move_to(cr, cx - h * 0.6, cy);
            cairo_line_to(cr, cx - h * 0.15, cy + h * 0.45);
            cairo_line_to(cr, cx + h * 0.65, cy - h * 0.5);
            thick(cr, ink::green.shade(0.2), s * 0.16);
            break;
        case Symbol::Cross:
            // Both bars go into one path so that the dark stroke lies under both. Drawn one by
            // one, the second bar's outline would cut across the first.
            cairo_move_to(cr, cx - h * 0.5, cy - h * 0.5);
            cairo_line_to(cr, cx + h * 0.5, cy + h * 0.5);
            cairo_move_to(cr, cx + h * 0.5, cy - h * 0.5);
            cairo_line_to(cr, cx - h * 0.5, cy + h * 0.5);
            thick(cr, ink::white, s * 0.16);
            break;
        case Symbol::Arrow:
            polygon(cr, {{cx - h * 0.7, cy}, {cx - h * 0.05, cy - h * 0.6}, {cx - h * 0.05, cy - h * 0.25},
                         {cx + h * 0.7, cy - h * 0.25}, {cx + h * 0.7, cy + h * 0.25},
                         {cx - h * 0.05, cy + h * 0.25}, {cx - h * 0.05, cy + h * 0.6}});
            shade(cr, ink::white);
            break;
        case Symbol::Play:
            polygon(cr, {{cx - h * 0.45, cy - h * 0.6}, {cx + h * 0.6, cy}, {cx - h * 0.45, cy + h * 0.6}});
            shade(cr, ink::white);
            break;
        case Symbol::Pause:
            // Two bars in one path are shaded by a single call and so get the same gradient.
            roundedRect(cr, cx - h * 0.5, cy - h * 0.6, h * 0.35, h * 1.2, h * 0.08);
            roundedRect(cr, cx + h * 0.15, cy - h * 0.6, h * 0.35, h * 1.2, h * 0.08);
            shade(cr, ink::white);
            break;
        case Symbol::Question:
            // Angles run clockwise on screen: the hook starts at the left, passes over the top and
            // ends at the lower right, and the line then leads back to the middle as the stem.
            cairo_arc(cr, cx, cy - h * 0.25, h * 0.35, kPi * 1.05, kPi * 2.3);
            cairo_line_to(cr, cx, cy + h * 0.25);
            thick(cr, ink::white, s * 0.14);
            ellipse(cr, cx, cy + h * 0.6, s * 0.09, s * 0.09);
            shade(cr, ink::white, kOutline * 0.8);
            break;
        case Symbol::Home:
            polygon(cr, {{cx, cy - h * 0.75}, {cx + h * 0.75, cy}, {cx + h * 0.5, cy}, {cx + h * 0.5, cy + h * 0.65},
                         {cx - h * 0.5, cy + h * 0.65}, {cx - h * 0.5, cy}, {cx - h * 0.75, cy}});
            shade(cr, ink::white);
            // The corner radius is a fixed 1 rather than a share of h. At small sizes roundedRect
            // cuts it down to fit the door.
            roundedRect(cr, cx - h * 0.15, cy + h * 0.2, h * 0.3, h * 0.45, 1);
            fill(cr, ink::brown);
            break;
        case Symbol::Gear:
            // Inner and outer radii close together turn the star into eight blunt teeth. The hub
            // is painted in the outline colour, not cut out, so the background does not show
            // through.
            star(cr, cx, cy, h * 0.78, h * 0.58, 8);
            shade(cr, ink::grey.shade(0.4));
            ellipse(cr, cx, cy, h * 0.22, h * 0.22);
            fill(cr, ink::outline);
            break;
        case Symbol::Thumb:
            roundedRect(cr, cx - h * 0.7, cy - h * 0.1, h * 0.35, h * 0.8, h * 0.08);
            shade(cr, ink::blue.shade(0.3));
            polygon(cr, {{cx - h * 0.28, cy - h * 0.1}, {cx - h * 0.02, cy - h * 0.75}, {cx + h * 0.18, cy - h * 0.7},
                         {cx + h * 0.1, cy - h * 0.2}, {cx + h * 0.7, cy - h * 0.2}, {cx + h * 0.6, cy + h * 0.7},
                         {cx - h * 0.28, cy + h * 0.7}});
            shade(cr, ink::white);
            break;
        case Symbol::Cart:
            polygon(cr, {{cx - h * 0.75, cy - h * 0.5}, {cx + h * 0.75, cy - h * 0.5}, {cx + h * 0.5, cy + h * 0.25},
                         {cx - h * 0.5, cy + h * 0.25}});
            shade(cr, ink::white);
            ellipse(cr, cx - h * 0.35, cy + h * 0.55, h * 0.15, h * 0.15);
            ellipse(cr, cx + h * 0.35, cy + h * 0.55, h * 0.15, h * 0.15);
            shade(cr, ink::grey);
            break;
        case Symbol::Calendar:
            roundedRect(cr, cx - h * 0.7, cy - h * 0.6, h * 1.4, h * 1.3, h * 0.15);
            shade(cr, ink::white);
            // The header repeats the page's left, top and width, so it covers the page's upper
            // edge exactly.
            roundedRect(cr, cx - h * 0.7, cy - h * 0.6, h * 1.4, h * 0.4, h * 0.15);
            shade(cr, ink::red);
            star(cr, cx, cy + h * 0.25, h * 0.35, h * 0.15, 5);
            fill(cr, ink::gold.shade(-0.1));
            break;
        case Symbol::Lock:
            // This is the upper half circle, centred on the body's top edge. It is drawn before
            // the body, which then hides its lower ends.
            cairo_arc(cr, cx, cy - h * 0.15, h * 0.38, kPi, 2 * kPi);
            thick(cr, ink::grey.shade(0.3), s * 0.1);
            roundedRect(cr, cx - h * 0.6, cy - h * 0.15, h * 1.2, h * 0.85, h * 0.12);
            shade(cr, ink::gold);
            ellipse(cr, cx, cy + h * 0.25, h * 0.12, h * 0.12);
            fill(cr, ink::outline);
            break;
        case Symbol::Shield:
            polygon(cr, {{cx, cy - h * 0.8}, {cx + h * 0.65, cy - h * 0.55}, {cx + h * 0.55, cy + h * 0.25},
                         {cx, cy + h * 0.8}, {cx - h * 0.55, cy + h * 0.25}, {cx - h * 0.65, cy - h * 0.55}});
            shade(cr, ink::blue);
            // The lighter panel covers only the right half, its left edge running down the centre
            // line.
            polygon(cr, {{cx, cy - h * 0.55}, {cx + h * 0.4, cy - h * 0.38}, {cx + h * 0.32, cy + h * 0.15},
                         {cx, cy + h * 0.5}});
            fill(cr, ink::blue.shade(0.35));
            break;
        case Symbol::Bullet:
            roundedRect(cr, cx - h * 0.25, cy - h * 0.2, h * 0.5, h * 0.9, h * 0.05);
            shade(cr, ink::gold.shade(-0.1));
            cairo_move_to(cr, cx - h * 0.25, cy - h * 0.2);
            // The first control point is straight above the start, so the tip continues the side
            // of the case without a kink. The second one coincides with the end point.
            cairo_curve_to(cr, cx - h * 0.25, cy - h * 0.7, cx, cy - h * 0.85, cx, cy - h * 0.85);
            cairo_curve_to(cr, cx, cy - h * 0.85, cx + h * 0.25, cy - h * 0.7, cx + h * 0.25, cy - h * 0.2);
            cairo_close_path(cr);
            shade(cr, ink::grey.shade(0.2));
            break;
        case Symbol::Missile:
            cairo_translate(cr, cx, cy);
            // With y downwards a negative angle turns anticlockwise, so the missile, drawn along
            // +x around the origin, points up and right. The gradient turns with it and its light
            // side faces the upper left.
            cairo_rotate(cr, -kPi / 4);
            polygon(cr, {{-h * 0.5, -h * 0.3}, {-h * 0.75, -h * 0.5}, {-h * 0.75, h * 0.5}, {-h * 0.5, h * 0.3}});
            shade(cr, ink::red);
            // The radius is half the body's height, which rounds both ends fully. The nose painted
            // afterwards covers the front one.
            roundedRect(cr, -h * 0.6, -h * 0.2, h * 1.1, h * 0.4, h * 0.2);
            shade(cr, ink::white);
            polygon(cr, {{h * 0.45, -h * 0.2}, {h * 0.85, 0}, {h * 0.45, h * 0.2}});
            shade(cr, ink::red);
            break;
        case Symbol::Laser:
            cairo_move_to(cr, cx - h * 0.8, cy + h * 0.45);
            cairo_line_to(cr, cx + h * 0.8, cy - h * 0.45);
            thick(cr, ink::cyan.shade(0.3), s * 0.16);
            // The line is built again because thick consumed it, and now gets a thin bright core.
            cairo_move_to(cr, cx - h * 0.8, cy + h * 0.45);
            cairo_line_to(cr, cx + h * 0.8, cy - h * 0.45);
            stroke(cr, ink::white, s * 0.05);
            break;
        case Symbol::Flame:
            cairo_move_to(cr, cx, cy - h * 0.85);
            cairo_curve_to(cr, cx + h * 0.35, cy - h * 0.35, cx + h * 0.7, cy - h * 0.1, cx + h * 0.6, cy + h * 0.3);
            cairo_curve_to(cr, cx + h * 0.5, cy + h * 0.75, cx - h * 0.5, cy + h * 0.75, cx - h * 0.6, cy + h * 0.3);
            cairo_curve_to(cr, cx - h * 0.7, cy - h * 0.15, cx - h * 0.2, cy - h * 0.2, cx, cy - h * 0.85);
            cairo_close_path(cr);
            shade(cr, ink::orange);
            ellipse(cr, cx, cy + h * 0.3, h * 0.28, h * 0.32);
            fill(cr, ink::gold.shade(0.4));
            break;
        case Symbol::Magnet:
            cairo_arc(cr, cx, cy, h * 0.45, kPi, 2 * kPi);
            // The arc ends at the right, so this line continues it into the right leg. The left
            // leg needs its own move.
            cairo_line_to(cr, cx + h * 0.45, cy + h * 0.5);
            cairo_move_to(cr, cx - h * 0.45, cy);
            cairo_line_to(cr, cx - h * 0.45, cy + h * 0.5);
            thick(cr, ink::red, s * 0.22);
            cairo_move_to(cr, cx - h * 0.45, cy + h * 0.35);
            cairo_line_to(cr, cx - h * 0.45, cy + h * 0.55);
            cairo_move_to(cr, cx + h * 0.45, cy + h * 0.35);
            cairo_line_to(cr, cx + h * 0.45, cy + h * 0.55);
            // The grey ends have the same width as the red line, so its dark outline stays visible
            // along their sides.
            stroke(cr, ink::grey.shade(0.5), s * 0.22);
            break;
        case Symbol::Wrench:
            cairo_move_to(cr, cx - h * 0.55, cy + h * 0.55);
            cairo_line_to(cr, cx + h * 0.25, cy - h * 0.25);
            thick(cr, ink::grey.shade(0.3), s * 0.17);
            ellipse(cr, cx + h * 0.38, cy - h * 0.38, h * 0.32, h * 0.32);
            shade(cr, ink::grey.shade(0.3));
            ellipse(cr, cx + h * 0.5, cy - h * 0.5, h * 0.14, h * 0.14);
            fill(cr, ink::outline);
            break;
        case Symbol::Singularity:
            for (int i = 0; i < 3; ++i) {
                cairo_new_sub_path(cr);
                // Three nested arcs of radius 0.75h, 0.55h and 0.35h each sweep 4.2 radians, about
                // 240 degrees, and start 2.1 radians after the one before. The new sub-path keeps
                // them from being joined by lines.
                cairo_arc(cr, cx, cy, h * (0.75 - i * 0.2), i * 2.1, i * 2.1 + 4.2);
            }
            thick(cr, ink::purple.shade(0.35), s * 0.08);
            ellipse(cr, cx, cy, h * 0.18, h * 0.18);
            shade(cr, ink::outline.shade(0.1));
            break;
        case Symbol::Drone:
            ellipse(cr, cx, cy + h * 0.1, h * 0.5, h * 0.35);
            shade(cr, ink::olive);
            cairo_move_to(cr, cx - h * 0.75, cy - h * 0.45);
            cairo_line_to(cr, cx + h * 0.75, cy - h * 0.45);
            thick(cr, ink::grey, s * 0.06);
            ellipse(cr, cx + h * 0.15, cy + h * 0.05, h * 0.18, h * 0.13);
            fill(cr, ink::sand);
            break;
        case Symbol::Cannon:
            roundedRect(cr, cx - h * 0.6, cy - h * 0.1, h * 0.7, h * 0.6, h * 0.12);
            shade(cr, ink::gunmetal);
            roundedRect(cr, cx - h * 0.1, cy - h * 0.05, h * 0.9, h * 0.3, h * 0.08);
            shade(cr, ink::darkmetal.shade(0.2));
            break;
        case Symbol::Share:
            ellipse(cr, cx - h * 0.45, cy, h * 0.22, h * 0.22);
            ellipse(cr, cx + h * 0.45, cy - h * 0.45, h * 0.22, h * 0.22);
            ellipse(cr, cx + h * 0.45, cy + h * 0.45, h * 0.22, h * 0.22);
            cairo_move_to(cr, cx - h * 0.45, cy);
            cairo_line_to(cr, cx + h * 0.45, cy - h * 0.45);
            cairo_move_to(cr, cx - h * 0.45, cy);
            cairo_line_to(cr, cx + h * 0.45, cy + h * 0.45);
            stroke(cr, ink::white, s * 0.08);
            // The stroke used up the circles along with the links, so they are added again and
            // filled on top, hiding the link ends.
            ellipse(cr, cx - h * 0.45, cy, h * 0.22, h * 0.22);
            ellipse(cr, cx + h * 0.45, cy - h * 0.45, h * 0.22, h * 0.22);
            ellipse(cr, cx + h * 0.45, cy + h * 0.45, h * 0.22, h * 0.22);
            shade(cr, ink::white);
            break;
        case Symbol::Heart:
            cairo_move_to(cr, cx, cy + h * 0.7);
            cairo_curve_to(cr, cx - h * 1.1, cy - h * 0.1, cx - h * 0.5, cy - h * 0.95, cx, cy - h * 0.35);
            cairo_curve_to(cr, cx + h * 0.5, cy - h * 0.95, cx + h * 1.1, cy - h * 0.1, cx, cy + h * 0.7);
            cairo_close_path(cr);
            shade(cr, ink::red);
            break;
        case Symbol::Restore:
            // The gap of 0.9 radians is at the right. The arc stops at -0.6 radians, a spot inside
            // the arrowhead, which therefore hides the line's end.
            cairo_arc(cr, cx, cy, h * 0.5, 0.3, 2 * kPi - 0.6);
            thick(cr, ink::white, s * 0.12);
            polygon(cr, {{cx + h * 0.3, cy - h * 0.6}, {cx + h * 0.8, cy - h * 0.45}, {cx + h * 0.45, cy - h * 0.05}});
            shade(cr, ink::white, kOutline * 0.7);
            break;
        case Symbol::Person:
            ellipse(cr, cx, cy - h * 0.4, h * 0.28, h * 0.28);
            shade(cr, ink::sand);
            roundedRect(cr, cx - h * 0.45, cy - h * 0.05, h * 0.9, h * 0.8, h * 0.3);
            shade(cr, ink::orange);
            break;
        case Symbol::Plus:
            cairo_move_to(cr, cx - h * 0.5, cy);
            cairo_line_to(cr, cx + h * 0.5, cy);
            cairo_move_to(cr, cx, cy - h * 0.5);
            cairo_line_to(cr, cx, cy + h * 0.5);
            thick(cr, ink::green.shade(0.3), s * 0.2);
            break;
    }
    cairo_restore(cr);
}

}  // namespace art
