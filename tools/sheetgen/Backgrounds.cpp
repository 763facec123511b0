// The run's scrolling background strips (each repeats seamlessly from its
// right edge to its left), the menus' full-screen backgrounds drawn in their
// style, and the particle textures.
#include <cmath>
#include <functional>

#include "Sheets.hpp"
#include "Vehicles.hpp"
#include "artkit/Image.hpp"
#include "artkit/Type.hpp"

using namespace art;

namespace {

// A periodic height profile: sums of sines whose periods divide the width.
double ridge(double x, double w, std::initializer_list<std::pair<int, double>> waves, double phase = 0) {
    // Each k is a whole number of cycles across w, so x = 0 and x = w give the same height and the
    // strip's edges meet. A fractional k would break the seam.
    double y = 0;
    // Multiplying the phase by k slides the whole profile sideways without changing its shape: at
    // w = 1024, a phase of 1.3 moves it about 212 points.
    for (auto [k, amp] : waves) y += amp * std::sin(2 * kPi * k * x / w + phase * k);
    return y;
}

// The colour varies only from top to bottom, so the result tiles at whatever width it is drawn.
void skyGradient(cairo_t* cr, double w, double h, const Color& top, const Color& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this one must be released here or the
    // pattern leaks.
    cairo_pattern_destroy(p);
}

// A filled band under a periodic skyline, from `base` (points from the top) down.
void hills(cairo_t* cr, double w, double h, double base, std::initializer_list<std::pair<int, double>> waves,
           const Color& c, double phase = 0) {
    // The outline starts at the bottom left, follows the skyline through 257 points, both edges
    // included, and closes along the bottom.
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 256; ++i) {
        double x = w * i / 256.0;
        // y grows downwards, so the ridge is subtracted: a positive wave lifts the skyline above
        // `base`.
        cairo_line_to(cr, x, base - ridge(x, w, waves, phase));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fill(cr, c);
}

// Draws `one` at x and at x +- w, so shapes across the edge wrap round.
void wrapped(double w, const std::function<void(double dx)>& one) {
    // The callback runs three times and must add dx to every x it draws. What runs off one edge
    // then comes in at the other, as long as no shape reaches further than w past an edge.
    for (double dx : {-w, 0.0, w}) one(dx);
}

void clouds(cairo_t* cr, double w, double h, int count, double alpha) {
    for (int i = 0; i < count; ++i) {
        // The multiplier scatters the heights without random numbers, so each run draws the same
        // picture. For five clouds the remainders are 0, 2, 4, 1, 3, giving y from 0.15h to 0.31h.
        double x = w * (i + 0.3) / count, y = h * (0.15 + 0.2 * ((i * 37) % 5) / 5.0);
        wrapped(w, [&](double dx) {
            // The three puffs go into one path that is filled once, so a translucent cloud does
            // not grow denser where they overlap. The middle one sits 6 points higher.
            for (int k = 0; k < 3; ++k) ellipse(cr, x + dx + k * 12 - 12, y - (k == 1) * 6, 16, 9);
            fill(cr, Color{1, 1, 1, alpha});
        });
    }
}

void trees(cairo_t* cr, double w, double h, int count, const Color& c, bool pines, double size) {
    for (int i = 0; i < count; ++i) {
        // Even spacing is nudged by -6 to +6 points, and the size below varies from 0.8 to 1.2
        // times `size`, so a size of 60 gives trees of 48 to 72.
        double x = w * (i + 0.5) / count + ((i * 53) % 7 - 3) * 2;
        double s = size * (0.8 + 0.1 * ((i * 29) % 5));
        wrapped(w, [&](double dx) {
            double cx = x + dx;
            if (pines) {
                for (int t = 0; t < 3; ++t) {
                    // Each tier sits a quarter of s lower than the one before and is painted over
                    // it. The last tier's base is at h - 8, which the strip along the bottom
                    // hides.
                    polygon(cr, {{cx, h - s * (1.2 - t * 0.25) - 10}, {cx + s * (0.45 - t * 0.08), h - s * (0.5 - t * 0.25) - 8},
                                 {cx - s * (0.45 - t * 0.08), h - s * (0.5 - t * 0.25) - 8}});
                    fill(cr, c.shade(-0.08 * t));
                }
            } else {
                ellipse(cr, cx, h - s * 0.75, s * 0.45, s * 0.38);
                ellipse(cr, cx - s * 0.3, h - s * 0.55, s * 0.35, s * 0.3);
                ellipse(cr, cx + s * 0.3, h - s * 0.55, s * 0.35, s * 0.3);
                fill(cr, c);
            }
            cairo_rectangle(cr, cx - 2, h - s * 0.4, 4, s * 0.4);
            fill(cr, c.shade(-0.4));
        });
    }
    // Drawn last, to cover the feet of the trunks. It spans the full width in one colour, so it
    // needs no wrapping.
    cairo_rectangle(cr, 0, h - 10, w, 10);
    fill(cr, c.shade(-0.1));
}

void ground(cairo_t* cr, double w, double h, const Color& top, const Color& soil, double surface, int stones) {
    hills(cr, w, h, surface, {{2, 3}, {5, 1.5}}, soil);
    hills(cr, w, h, surface, {{2, 3}, {5, 1.5}}, top);
    // The same profile ten points lower leaves a band of the top colour ten points deep. The waves
    // must match those of the call above, or the band would vary in thickness.
    hills(cr, w, h, surface + 10, {{2, 3}, {5, 1.5}}, soil);
    for (int i = 0; i < stones; ++i) {
        // Stones lie 22 to 52 points below `surface`. The soil starts at most 14.5 below it (10
        // plus wave amplitudes of 4.5), so even the highest stone stays inside the soil.
        double x = w * (i + 0.5) / stones, y = surface + 22 + ((i * 41) % 6) * 6;
        wrapped(w, [&](double dx) {
            ellipse(cr, x + dx, y, 5 + (i % 3) * 2, 3 + (i % 2));
            fill(cr, soil.shade(-0.25));
        });
    }
}

void city(cairo_t* cr, double w, double h) {
    const Color far = Color::hex(0x7f93a8), near = Color::hex(0x5a6b7d);
    // The far layer is painted first so the near one overlaps it. No sky is painted here; callers
    // that want one draw it beforehand.
    for (int layer = 0; layer < 2; ++layer) {
        const Color& c = layer ? near : far;
        int n = layer ? 10 : 14;
        for (int i = 0; i < n; ++i) {
            // Each building fills four fifths of its slot. The remainder runs from 0 to 5, so
            // heights go from 0.35h to 0.75h, and the layer term starts the near row three steps
            // further on.
            double bw = w / n * 0.8, bh = h * (0.35 + 0.08 * ((i * 7 + layer * 3) % 6));
            // The near row's shift pushes its last building over the edge: at w = 512 it ends near
            // 516, and the wrapped copy draws the missing 4 points on the left.
            double x = w * i / n + layer * 14;
            wrapped(w, [&](double dx) {
                cairo_rectangle(cr, x + dx, h - bh, bw, bh);
                fill(cr, c);
                // Windows are counted from the building's own corner, dx included, so the copies
                // across the edge line up. The loop limits keep each 4 by 6 window inside the
                // wall.
                for (double wy = h - bh + 8; wy < h - 8; wy += 14) {
                    for (double wx = x + dx + 5; wx < x + dx + bw - 6; wx += 10) {
                        cairo_rectangle(cr, wx, wy, 4, 6);
                        fill(cr, Color::hex(0xf3d98a, layer ? 0.55 : 0.35));
                    }
                }
            });
        }
    }
}

void bridgeArches(cairo_t* cr, double w, double h) {
    const Color steel = Color::hex(0x6c7a86);
    cairo_rectangle(cr, 0, h * 0.45, w, 6);
    fill(cr, steel);
    for (int i = 0; i < 4; ++i) {
        double x = w * i / 4;
        // cairo_arc draws a straight line from the current point if there is one; a new subpath
        // rules that out.
        cairo_new_sub_path(cr);
        // The centre lies far below the deck, so only the top of the arch may show: at 512 by 64
        // it is at y = 90.8 with radius 60, and the crown comes out at 30.8, just under the deck's
        // top edge.
        cairo_arc(cr, x + w / 8, h * 0.45 + w / 8 - 2, w / 8 - 4, kPi, 2 * kPi);
        stroke(cr, steel, 3);
        cairo_rectangle(cr, x + 2, h * 0.45, 5, h * 0.55);
        fill(cr, steel.shade(-0.2));
    }
}

void bridgeGround(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 0, h * 0.55, w, h * 0.45);
    fill(cr, Color::hex(0x3f6f95));
    for (int i = 0; i < 8; ++i) {
        // At w = 256 the ripples start every 32 points and run from 6 to 26 within their slot, so
        // none crosses the edge and no wrapping is needed.
        cairo_move_to(cr, w * i / 8 + 6, h * 0.7 + (i % 3) * 18);
        cairo_line_to(cr, w * i / 8 + 26, h * 0.7 + (i % 3) * 18);
        stroke(cr, Color{1, 1, 1, 0.35}, 2);
    }
    cairo_rectangle(cr, 0, h * 0.4, w, 22);
    fill(cr, Color::hex(0x5d5a55));
    cairo_rectangle(cr, 0, h * 0.4, w, 4);
    fill(cr, Color::hex(0x8c8880));
    // Girders: a truss that repeats four times across the strip.
    for (int i = 0; i < 4; ++i) {
        double x = w * i / 4;
        // Each V ends at the height and x where the next begins, and the last ends at w, where the
        // strip starts again. The pier below is centred on the V's low point and reaches the
        // bottom edge.
        cairo_move_to(cr, x, h * 0.4 + 22);
        cairo_line_to(cr, x + w / 8, h * 0.4 + 60);
        cairo_line_to(cr, x + w / 4, h * 0.4 + 22);
        stroke(cr, Color::hex(0x4b4845), 4);
        cairo_rectangle(cr, x + w / 8 - 4, h * 0.4 + 22, 8, h * 0.6 - 22);
        fill(cr, Color::hex(0x4b4845));
    }
}

using Painter = std::function<void(cairo_t*, double w, double h)>;

// Painters work in the output's own units. The context's scale enlarges them onto a canvas kMaster
// times as large, and downscale must divide by that same factor to give w by h.
Surface painted(int w, int h, const Painter& paint) {
    Surface master = newSurface(w * kMaster, h * kMaster);
    Context cr = newContext(master.get());
    cairo_scale(cr.get(), kMaster, kMaster);
    paint(cr.get(), w, h);
    return downscale(master.get(), kMaster);
}

void strip(const std::filesystem::path& dir, const std::string& name, int w, int h, const Painter& paint) {
    writePng(painted(w, h, paint).get(), dir / name);
}

// A hangar's far wall: a row of girders under the roof, the wide door open on the sky.
void hangarWall(cairo_t* cr, double w, double h) {
    // This covers the whole canvas, and the doorway is filled with a dark colour, so a view
    // through the door has to be painted after this call.
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, Color::hex(0x3d4f5c));
    cairo_rectangle(cr, w * 0.18, h * 0.2, w * 0.64, h * 0.62);
    fill(cr, Color::hex(0x2a3740));
    for (int i = 0; i <= 8; ++i) {
        double x = w * i / 8;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w / 16, h * 0.14);
        cairo_line_to(cr, x + w / 8, 0);
        stroke(cr, Color::hex(0x526675), 4);
    }
    cairo_rectangle(cr, 0, h * 0.14, w, 6);
    fill(cr, Color::hex(0x526675));
}

// The opening onto a dusk sky over the hills: the backdrop of the briefing and debriefing.
void duskBase(cairo_t* cr, double w, double h) {
    skyGradient(cr, w, h, Color::hex(0x1f3347), Color::hex(0xb5694a));
    // Passing 0.8h keeps the clouds high, between about 0.12h and 0.25h, clear of the hills.
    clouds(cr, w, h * 0.8, 6, 0.12);
    hills(cr, w, h, h * 0.72, {{2, 20}, {5, 7}}, Color::hex(0x2b3b44));
    // The nearer range is lower and painted later, and its phase keeps its crests from lining up
    // with those behind.
    hills(cr, w, h, h * 0.84, {{3, 12}, {7, 4}}, Color::hex(0x1d2a31), 1.1);
    // A watchtower's beacon on the ridge.
    cairo_rectangle(cr, w * 0.72, h * 0.5, 6, h * 0.2);
    fill(cr, Color::hex(0x1d2a31));
    ellipse(cr, w * 0.72 + 3, h * 0.5, 5, 5);
    fill(cr, Color::hex(0xf2c230, 0.9));
}

// The menus' landscape at dusk: sky, clouds, two ranges of hills and the city.
void menuLandscape(cairo_t* cr, double w, double h) {
    skyGradient(cr, w, h, Color::hex(0x3d5f94), Color::hex(0xf4c27e));
    clouds(cr, w, h, 4, 0.45);
    hills(cr, w, h, h * 0.62, {{2, 26}, {5, 9}}, Color::hex(0x7a6f8f));
    cairo_save(cr);
    // city() builds up from the bottom of the height it is given, so this shift plus half the
    // height puts its feet at 0.84h, about 323 of 384. The restore must come before the front
    // hills, which use the full canvas.
    cairo_translate(cr, 0, h * 0.34);
    city(cr, w, h * 0.5);
    cairo_restore(cr);
    hills(cr, w, h, h * 0.86, {{3, 12}, {7, 5}}, Color::hex(0x4b5a3a), 1.1);
}

// The home's title picture: the landscape, the player's helicopter large and
// the game's name, the bottom left plain for the strip of buttons.
void titlePicture(cairo_t* cr, double w, double h) {
    menuLandscape(cr, w, h);
    cairo_save(cr);
    // The order matters: the helicopter's origin lands at (0.56w, 0.30h), about (318, 115), and
    // the scaling and the tilt of some 4.6 degrees then happen about that point. The restore keeps
    // both off the labels.
    cairo_translate(cr, w * 0.56, h * 0.30);
    cairo_scale(cr, 3.2, 3.2);
    cairo_rotate(cr, -0.08);
    helicopter(cr, HeliLook{}, 0.1);
    cairo_restore(cr);
    label(cr, "PLUMES", w * 0.30, h * 0.2, 52, ink::cream, 3.5);
    label(cr, "of DORVANE", w * 0.30, h * 0.36, 34, Color::hex(0xf6b33c), 3);
}

void picture(const std::filesystem::path& file, int w, int h, const Painter& paint, bool jpeg) {
    // RGB24 has no transparency, so `paint` has to cover the whole canvas; both callers' painters
    // begin with a full sky.
    Surface master = newSurface(w * kMaster, h * kMaster, CAIRO_FORMAT_RGB24);
    Context cr = newContext(master.get());
    cairo_scale(cr.get(), kMaster, kMaster);
    paint(cr.get(), w, h);
    Surface out = downscale(master.get(), kMaster);
    // The flag picks the encoder, not the file's extension, so callers must keep the two in
    // agreement.
    jpeg ? writeJpeg(out.get(), file) : writePng(out.get(), file);
}

}  // namespace

void writeMenuBackgrounds(const std::filesystem::path& resourceDir) {
    picture(resourceDir / "assets/ContentHome/bghome.jpg", 568, 384, titlePicture, true);
    picture(resourceDir / "assets/bg.png", 569, 384, [](cairo_t* cr, double w, double h) {
        menuLandscape(cr, w, h);
        // Dimmed, so the options' texts stand out.
        cairo_rectangle(cr, 0, 0, w, h);
        // Black at 0.35 leaves 65 percent of each channel, so a value of 200 becomes 130. It must
        // come after the landscape it dims.
        fill(cr, Color{0, 0, 0, 0.35});
    }, false);
}

void writeBackgrounds(const std::filesystem::path& resourceDir) {
    const auto dir = resourceDir / "assets/ScreenGame";
    const Color daySky = Color::hex(0x69b4e6), dayHaze = Color::hex(0xd4ecf7);
    // Two points of width are enough, since the gradient does not change sideways. The painters
    // may capture locals by reference because strip() runs them before it returns.
    strip(dir, "bridge_bg2.png", 2, 256, [&](cairo_t* cr, double w, double h) { skyGradient(cr, w, h, daySky, dayHaze); });
    strip(dir, "bridge_bg1.png", 512, 64, bridgeArches);
    strip(dir, "bridge_ground.png", 256, 256, bridgeGround);
    strip(dir, "city_bg2.png", 128, 256, [&](cairo_t* cr, double w, double h) {
        skyGradient(cr, w, h, Color::hex(0x7aa9d6), Color::hex(0xf2d9b0));
        clouds(cr, w, h, 1, 0.7);
    });
    strip(dir, "city_bg1.png", 512, 256, city);
    strip(dir, "city_ground.png", 128, 128, [](cairo_t* cr, double w, double h) {
        cairo_rectangle(cr, 0, 40, w, h - 40);
        fill(cr, Color::hex(0x55585c));
        cairo_rectangle(cr, 0, 40, w, 10);
        fill(cr, Color::hex(0xa3a39a));
        for (int i = 0; i < 4; ++i) {
            // Dashes repeat every 32 points at w = 128; the last covers 102 to 120, so the gap of
            // 14 across the seam equals the others.
            cairo_rectangle(cr, w * i / 4 + 6, 84, 18, 4);
            fill(cr, Color::hex(0xe8e2c8));
        }
    });
    strip(dir, "desert_bg.png", 1024, 256, [](cairo_t* cr, double w, double h) {
        skyGradient(cr, w, h, Color::hex(0x5fa8de), Color::hex(0xf7e0a8));
        clouds(cr, w, h, 5, 0.5);
        // The farther dunes come first, as the nearer ones are to overlap them. Wave counts differ
        // between the two layers, so their outlines do not run parallel.
        hills(cr, w, h, h * 0.7, {{3, 18}, {7, 6}}, Color::hex(0xd9a86a));
        hills(cr, w, h, h * 0.85, {{2, 10}, {5, 5}}, Color::hex(0xc98f52), 1.3);
    });
    strip(dir, "desert_ground.png", 1024, 128, [](cairo_t* cr, double w, double h) {
        ground(cr, w, h, Color::hex(0xe8c07a), Color::hex(0xc99a5a), 30, 16);
    });
    // One call writes a theme's three files, named from the prefix n. The distant hills, the trees
    // and the top of the ground all derive from `leaf`, so changing that colour keeps the layers
    // matched.
    auto jungle = [&](const std::string& n, const Color& skyTop, const Color& skyLow, const Color& leaf) {
        strip(dir, n + "_bg2.png", 512, 256, [=](cairo_t* cr, double w, double h) {
            skyGradient(cr, w, h, skyTop, skyLow);
            clouds(cr, w, h, 3, 0.55);
            hills(cr, w, h, h * 0.75, {{2, 22}, {5, 8}}, leaf.shade(0.35));
        });
        strip(dir, n + "_bg1.png", 512, 128, [=](cairo_t* cr, double w, double h) { trees(cr, w, h, 12, leaf, false, 60); });
        strip(dir, n + "_ground.png", 256, 128, [=](cairo_t* cr, double w, double h) {
            ground(cr, w, h, leaf.shade(0.15), Color::hex(0x6b4a2e), 26, 6);
        });
    };
    jungle("jungle1", daySky, dayHaze, Color::hex(0x3f8a3a));
    jungle("jungle2", Color::hex(0x5a4c8c), Color::hex(0xf0a070), Color::hex(0x2f6a45));
    strip(dir, "snow_bg2.png", 512, 256, [](cairo_t* cr, double w, double h) {
        skyGradient(cr, w, h, Color::hex(0x8cb8dc), Color::hex(0xeef5fa));
        hills(cr, w, h, h * 0.65, {{2, 30}, {6, 10}}, Color::hex(0xc6d6e4));
        // The same waves six points lower leave the previous colour as a rim along the ridge. Both
        // calls need equal waves and phase for an even rim.
        hills(cr, w, h, h * 0.65 + 6, {{2, 30}, {6, 10}}, Color::hex(0xf4f8fb), 0.0);
    });
    strip(dir, "snow_bg1.png", 512, 128, [](cairo_t* cr, double w, double h) {
        trees(cr, w, h, 14, Color::hex(0x2f5a4a), true, 56);
    });
    strip(dir, "snow_ground.png", 512, 128, [](cairo_t* cr, double w, double h) {
        ground(cr, w, h, Color::hex(0xf7fbff), Color::hex(0xc9d8e6), 28, 10);
    });
}

void writeDebriefingBackground(const std::filesystem::path& resourceDir) {
    // 569 x 384, as the menus' backdrop "bg.png": the widest screen the content is shown on.
    writeJpeg(painted(569, 384, [](cairo_t* cr, double w, double h) {
                  duskBase(cr, w, h);
                  hangarWall(cr, w, h);
                  // The door frames the dusk: the sky again inside it.
                  cairo_save(cr);
                  // This must stay the same rectangle as the doorway in hangarWall, or the sky
                  // would spill over the wall or leave a dark edge.
                  cairo_rectangle(cr, w * 0.18, h * 0.2, w * 0.64, h * 0.62);
                  cairo_clip(cr);
                  // The dusk is drawn at full canvas size and only cut by the clip, so the beacon
                  // at 0.72w and 0.5h falls inside the door, which spans 0.18w to 0.82w.
                  duskBase(cr, w, h);
                  // The clip has to be lifted before the floor is drawn: the floor begins at
                  // 0.82h, exactly where the door ends, and would otherwise be cut away.
                  cairo_restore(cr);
                  cairo_rectangle(cr, 0, h * 0.82, w, h * 0.18);
                  fill(cr, Color::hex(0x2f3b42));
                  cairo_rectangle(cr, 0, h * 0.82, w, 4);
                  fill(cr, Color::hex(0x6c7a86));
              }).get(),
              resourceDir / "assets/ContentGameOver/bg_endgame.jpg");
}

void writeParticleTextures(const std::filesystem::path& resourceDir) {
    const auto dir = resourceDir / "assets/Particles";
    // White, so the emitters' colours tint them.
    strip(dir, "explosion.png", 64, 64, [](cairo_t* cr, double w, double h) {
        // The glow reaches zero alpha at the radius w / 2, and cairo extends that last stop
        // outwards, so the corners stay clear and no square edge shows. At 64 points, alpha is 0.6
        // at a radius of 14.4.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    strip(dir, "part_premium.png", 32, 32, [](cairo_t* cr, double w, double h) {
        star(cr, w / 2, h / 2, w / 2 - 1, w * 0.1, 4);
        fill(cr, ink::white);
        // The disc's radius of 5.1 exceeds the star's inner radius of 3.2, so it thickens the
        // middle where the four thin points meet.
        ellipse(cr, w / 2, h / 2, w * 0.16, w * 0.16);
        fill(cr, ink::white);
    });
    strip(dir, "powerup_debris.png", 24, 24, [](cairo_t* cr, double w, double h) {
        polygon(cr, {{w * 0.2, h * 0.3}, {w * 0.75, h * 0.15}, {w * 0.85, h * 0.7}, {w * 0.35, h * 0.85}});
        fill(cr, ink::white);
    });
    strip(dir, "effect_magnet.png", 64, 64, [](cairo_t* cr, double w, double h) {
        // The outer ring's radius is 28 and its stroke adds 1.5, so it ends at 29.5 and is not
        // clipped by the edge at 32.
        ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
        stroke(cr, Color{1, 1, 1, 0.9}, 3);
        ellipse(cr, w / 2, h / 2, w / 2 - 10, h / 2 - 10);
        stroke(cr, Color{1, 1, 1, 0.4}, 2);
    });
}
