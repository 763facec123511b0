// The level map's background "bg_map.jpg": an island in the flat colours of
// the run's strips, one region per level (jungle, desert, city, dusk jungle,
// snow, the bridge over the strait), and the dashed route through the six
// places the level list gives the buttons. Drawn in the image's own points;
// the map centres it on the screen, so a content point (x, y) lies at
// (x + kOffsetX, y + kOffsetY) here.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "Sheets.hpp"
#include "artkit/Image.hpp"

using namespace art;

namespace {

constexpr int kWidth = 569, kHeight = 384;
// The 480 x 320 content area centred in the image.
constexpr double kOffsetX = (kWidth - 480) / 2.0, kOffsetY = (kHeight - 320) / 2.0;

struct Point {
    double x, y;
};
// The level buttons' places (the level list's positions), in image points.
constexpr std::array<Point, 6> kPlaces{{{84 + kOffsetX, 180 + kOffsetY},
                                        {133 + kOffsetX, 90 + kOffsetY},
                                        {208 + kOffsetX, 165 + kOffsetY},
                                        {305 + kOffsetX, 91 + kOffsetY},
                                        {303 + kOffsetX, 205 + kOffsetY},
                                        {409 + kOffsetX, 154 + kOffsetY}}};

// A smooth closed outline through the points (a Catmull-Rom curve as beziers).
void smoothClosed(cairo_t* cr, std::initializer_list<Point> list) {
    std::vector<Point> p(list);
    const std::size_t n = p.size();
    cairo_move_to(cr, p[0].x, p[0].y);
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = p[(i + n - 1) % n], &b = p[i], &c = p[(i + 1) % n], &d = p[(i + 2) % n];
        cairo_curve_to(cr, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6,
                       c.x, c.y);
    }
    cairo_close_path(cr);
}

// The open route through the places, the same curve with its ends held.
void route(cairo_t* cr) {
    const std::size_t n = kPlaces.size();
    auto at = [&](long i) { return kPlaces[static_cast<std::size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))]; };
    cairo_move_to(cr, kPlaces[0].x, kPlaces[0].y);
    for (long i = 0; i + 1 < static_cast<long>(n); ++i) {
        Point a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
        cairo_curve_to(cr, b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6, c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6,
                       c.x, c.y);
    }
}

void blob(cairo_t* cr, double cx, double cy, double rx, double ry, const Color& c) {
    ellipse(cr, cx, cy, rx, ry);
    fill(cr, c);
}

void sea(cairo_t* cr) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.247, 0.553, 0.812);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.169, 0.42, 0.667);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Short swells, in rows, lighter than the water.
    for (int row = 0; row < 12; ++row) {
        for (int i = 0; i < 9; ++i) {
            double x = 18 + i * 64 + (row % 2) * 32, y = 14 + row * 32;
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + 5, y - 4, x + 10, y - 4, x + 15, y);
            stroke(cr, Color{1, 1, 1, 0.22}, 1.4);
        }
    }
}

void island(cairo_t* cr) {
    auto outline = [&] {
        smoothClosed(cr, {{60, 236}, {88, 150}, {150, 96}, {236, 104}, {300, 88}, {392, 92}, {432, 140},
                          {520, 150}, {540, 214}, {470, 262}, {392, 290}, {300, 292}, {200, 286}, {110, 288}});
    };
    // The shallows, the beach, then the land.
    cairo_save(cr);
    outline();
    cairo_set_line_width(cr, 26);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, Color::hex(0x69b4e6, 0.55));
    cairo_stroke(cr);
    outline();
    cairo_set_line_width(cr, 10);
    setColor(cr, Color::hex(0xf7e0a8));
    cairo_stroke_preserve(cr);
    fill(cr, Color::hex(0x7fba5a));
    cairo_restore(cr);
}

void trees(cairo_t* cr, double cx, double cy, double rx, double ry, const Color& leaf, int count) {
    for (int i = 0; i < count; ++i) {
        double a = i * 2.39996, r = std::sqrt((i + 0.5) / count);
        double x = cx + std::cos(a) * r * rx, y = cy + std::sin(a) * r * ry;
        blob(cr, x, y + 2, 5, 3, leaf.shade(-0.45).withAlpha(0.5));
        blob(cr, x, y, 5, 4.5, leaf);
        blob(cr, x - 1.5, y - 1.5, 2.2, 1.8, leaf.shade(0.3));
    }
}

void pines(cairo_t* cr, double cx, double cy, double rx, double ry, int count) {
    for (int i = 0; i < count; ++i) {
        double a = i * 2.39996 + 1, r = std::sqrt((i + 0.5) / count);
        double x = cx + std::cos(a) * r * rx, y = cy + std::sin(a) * r * ry;
        polygon(cr, {{x, y - 9}, {x + 5, y + 3}, {x - 5, y + 3}});
        fill(cr, Color::hex(0x2f5a4a));
    }
}

void mountain(cairo_t* cr, double x, double base, double w, double h) {
    polygon(cr, {{x, base - h}, {x + w / 2, base}, {x - w / 2, base}});
    fill(cr, Color::hex(0x9fb3c6));
    polygon(cr, {{x, base - h}, {x + w / 2, base}, {x, base}});
    fill(cr, Color::hex(0x8aa0b5));
    polygon(cr, {{x, base - h}, {x + w * 0.16, base - h * 0.68}, {x, base - h * 0.6}, {x - w * 0.16, base - h * 0.68}});
    fill(cr, Color::hex(0xf4f8fb));
}

void regions(cairo_t* cr) {
    const auto& P = kPlaces;
    // 1 Gryphon Jungle
    blob(cr, P[0].x + 6, P[0].y + 4, 62, 52, Color::hex(0x3f8a3a));
    trees(cr, P[0].x + 4, P[0].y + 8, 54, 44, Color::hex(0x4f9a44), 38);
    // 2 Rokh Desert
    blob(cr, P[1].x + 10, P[1].y + 4, 66, 34, Color::hex(0xe8c07a));
    for (int i = 0; i < 5; ++i) {
        double x = P[1].x - 44 + i * 24, y = P[1].y + 14 - (i % 2) * 22;
        cairo_move_to(cr, x - 12, y);
        cairo_curve_to(cr, x - 4, y - 7, x + 4, y - 7, x + 12, y);
        fill(cr, Color::hex(0xd9a86a));
    }
    // 3 Phoenix City
    blob(cr, P[2].x, P[2].y + 6, 50, 40, Color::hex(0x8f9aa3));
    for (int i = 0; i < 14; ++i) {
        double x = P[2].x - 40 + (i % 7) * 12, y = P[2].y - 18 + (i / 7) * 42 + ((i * 5) % 3) * 3;
        cairo_rectangle(cr, x, y, 9, 9);
        fill(cr, Color::hex(0x5a6b7d));
        cairo_rectangle(cr, x + 2, y + 2, 3, 3);
        fill(cr, Color::hex(0xf3d98a, 0.8));
    }
    // 4 Harpy Jungle, at dusk
    blob(cr, P[3].x + 8, P[3].y + 4, 58, 36, Color::hex(0x2f6a45));
    trees(cr, P[3].x + 8, P[3].y + 4, 52, 30, Color::hex(0x3b7d52), 30);
    // 5 Simurgh Peaks
    blob(cr, P[4].x, P[4].y + 6, 64, 44, Color::hex(0xeef5fa));
    mountain(cr, P[4].x - 40, P[4].y + 4, 36, 34);
    mountain(cr, P[4].x + 44, P[4].y + 8, 40, 38);
    pines(cr, P[4].x, P[4].y + 28, 40, 10, 9);
    // 6 Thunderbird Bridge: a strait across the island's east, the bridge over it.
    cairo_move_to(cr, P[5].x + 22, 120);
    cairo_curve_to(cr, P[5].x + 6, 160, P[5].x + 40, 200, P[5].x + 26, 270);
    stroke(cr, Color::hex(0x3f6f95), 16);
    cairo_rectangle(cr, P[5].x + 4, P[5].y - 5, 44, 10);
    fill(cr, Color::hex(0x5d5a55));
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, P[5].x + 8 + i * 11, P[5].y - 9, 3, 18);
        fill(cr, Color::hex(0x6c7a86));
    }
}

// The dashed road, a pad under each place for the button to stand on.
void road(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    route(cr);
    stroke(cr, Color::hex(0x23190f, 0.45), 6);
    double dashes[] = {7, 6};
    cairo_set_dash(cr, dashes, 2, 0);
    route(cr);
    stroke(cr, Color::hex(0xfff2ca), 3);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (const Point& p : kPlaces) {
        blob(cr, p.x, p.y + 4, 30, 24, Color::hex(0x23190f, 0.28));
        ellipse(cr, p.x, p.y, 27, 27);
        stroke(cr, Color::hex(0xfff2ca, 0.7), 2);
    }
}

void clouds(cairo_t* cr) {
    for (auto [x, y, s] : std::initializer_list<std::array<double, 3>>{{36, 60, 1}, {530, 62, 1.2}, {500, 330, 0.9},
                                                                      {40, 330, 1.1}}) {
        for (int k = 0; k < 3; ++k) blob(cr, x + (k - 1) * 14 * s, y - (k == 1) * 7 * s, 18 * s, 10 * s, Color{1, 1, 1, 0.55});
    }
}

}  // namespace

void writeMapBackground(const std::filesystem::path& resourceDir) {
    Surface master = newSurface(kWidth * kMaster, kHeight * kMaster, CAIRO_FORMAT_RGB24);
    Context cr = newContext(master.get());
    cairo_scale(cr.get(), kMaster, kMaster);
    sea(cr.get());
    island(cr.get());
    regions(cr.get());
    road(cr.get());
    clouds(cr.get());
    writeJpeg(downscale(master.get(), kMaster).get(), resourceDir / "assets/ContentMap/bg_map.jpg");
}
