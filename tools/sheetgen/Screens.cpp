// Plain images outside the sheets: the bar masks and the launch images.
#include <cmath>

#include "Sheets.hpp"
#include "Vehicles.hpp"
#include "artkit/Image.hpp"
#include "artkit/Type.hpp"

using namespace art;

namespace {

// A mask: white where the masked group shows, black elsewhere, with a black
// border all round. Written under the exact name the bars use and with ".png".
void writeMask(const std::filesystem::path& dir, const std::string& name, int w, int h, int openW,
               int openH, double radius = -1) {
    Surface s = newSurface(w, h, CAIRO_FORMAT_RGB24);
    Context cr = newContext(s.get());
    roundedRect(cr.get(), (w - openW) / 2.0, (h - openH) / 2.0, openW, openH, radius < 0 ? openH / 2.0 : radius);
    fill(cr.get(), ink::white);
    writePng(s.get(), dir / name);
    writePng(s.get(), dir / (name + ".png"));
}

// The loading content shows its "Loading" animation 100 points below the
// image's centre, 86 x 26 points: nothing with ink may reach into that line.
constexpr double kLabelDrop = 100, kLabelHalfHeight = 13, kLabelClearance = 12;

// The scene as the player sees it, on a view of w x h content points.
void launchImage(cairo_t* cr, double w, double h) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.33, 0.62, 0.86);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.72, 0.88, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.86, 0.62);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Two ranges of hills, without outlines, so the label reads over them.
    for (int layer = 0; layer < 2; ++layer) {
        double base = h * (0.8 + layer * 0.08);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 16; ++i) {
            double x = w * i / 16.0;
            cairo_line_to(cr, x, base - 16 * (1 + std::sin(i * 1.7 + layer * 2.1)));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        shade(cr, layer ? Color::hex(0x5f8a3a) : Color::hex(0x86a86a), 0);
    }
    // Everything with ink ends above the label's line.
    const double floor = h / 2 + kLabelDrop - kLabelHalfHeight - kLabelClearance;
    auto title = [&](double cx, double top) {
        label(cr, "PLUMES OF", cx, top + 15, 30, ink::cream, 2.5);
        label(cr, "DORVANE", cx, top + 55, 42, ink::gold, 3);
    };
    // The helicopter's box is 59 x 54 points; its skid lies 49 points down.
    auto chopper = [&](double left, double top, double scale) {
        cairo_save(cr);
        cairo_translate(cr, left, top);
        cairo_scale(cr, scale, scale);
        helicopter(cr, HeliLook{}, 0.1);
        cairo_restore(cr);
    };
    if (w > h) {
        // Landscape: the title on the left, the helicopter flying in on the right.
        double scale = 2.6;
        title(w * 0.3, h * 0.5 - 85);
        chopper(w * 0.73 - 29.5 * scale, floor - 51 * scale, scale);
    } else {
        // Portrait: the title above the helicopter.
        double scale = 2.8;
        title(w / 2, h * 0.12);
        chopper(w / 2 - 29.5 * scale, floor - 51 * scale, scale);
    }
}

}  // namespace

void writeMasks(const std::filesystem::path& resourceDir) {
    const auto dir = resourceDir / "assets/General";
    writeMask(dir, "mask_life_bar", 148, 20, 140, 10);
    writeMask(dir, "mask_loading_bar", 208, 28, 200, 20);
    // The timed button's fill shows inside its 120 x 40 face.
    writeMask(resourceDir / "assets/Gallery", "mask_timed_fill", 120, 40, 112, 30);
    // The map demo's viewport.
    writeMask(resourceDir / "assets/Gallery", "mask_map_view", 400, 120, 400, 120, 8);
    // The old-styles demo: the level bar's fill window and the list's viewport.
    writeMask(resourceDir / "assets/Gallery", "mask_v1_bar", 108, 20, 100, 12);
    writeMask(resourceDir / "assets/Gallery", "mask_v1_list", 130, 76, 130, 76, 6);
}

void writeLaunchImages(const std::filesystem::path& resourceDir) {
    // Each file with the content size the loading content shows it at. The
    // phones' files are upright portraits that the game turns by -90 degrees
    // in landscape, so their landscape scene is drawn turned the other way.
    // Each is written at one pixel per point and, as "-ipad" and "-ipadhd",
    // at two and four, so that a screen decodes only the pixels it draws.
    struct Launch {
        const char* name;
        double contentW, contentH;
        bool turned;
    };
    const Launch images[] = {
        {"Default.png", 320, 480, true},
        {"Default~iphone.png", 320, 480, true},
        {"Default@2x~iphone.png", 320, 480, true},
        {"Default-568h@2x.png", 320, 568, true},
        {"Default~ipad.png", 360, 480, false},
        {"Default@2x~ipad.png", 360, 480, false},
        {"Default-Portrait~ipad.png", 360, 480, false},
        {"Default-Portrait@2x~ipad.png", 360, 480, false},
        {"Default-Landscape~ipad.png", 480, 360, false},
        {"Default-Landscape@2x~ipad.png", 480, 360, false},
    };
    struct Density {
        const char* suffix;
        int pixelsPerPoint;
    };
    const Density densities[] = {{"", 1}, {"-ipad", 2}, {"-ipadhd", 4}};
    for (const auto& l : images) {
        for (const auto& d : densities) {
            const int pixelW = static_cast<int>(l.contentW) * d.pixelsPerPoint;
            const int pixelH = static_cast<int>(l.contentH) * d.pixelsPerPoint;
            Surface s = newSurface(pixelW, pixelH, CAIRO_FORMAT_RGB24);
            Context cr = newContext(s.get());
            cairo_scale(cr.get(), d.pixelsPerPoint, d.pixelsPerPoint);
            if (l.turned) {
                // A quarter turn clockwise: the view's top edge runs down the file's right edge.
                cairo_translate(cr.get(), l.contentW, 0);
                cairo_rotate(cr.get(), kPi / 2);
                launchImage(cr.get(), l.contentH, l.contentW);
            } else {
                launchImage(cr.get(), l.contentW, l.contentH);
            }
            std::filesystem::path file = l.name;
            writePng(s.get(), resourceDir / (file.stem().string() + d.suffix + file.extension().string()));
        }
    }
}
