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
               int openH) {
    Surface s = newSurface(w, h, CAIRO_FORMAT_RGB24);
    Context cr = newContext(s.get());
    roundedRect(cr.get(), (w - openW) / 2.0, (h - openH) / 2.0, openW, openH, openH / 2.0);
    fill(cr.get(), ink::white);
    writePng(s.get(), dir / name);
    writePng(s.get(), dir / (name + ".png"));
}

void launchImage(cairo_t* cr, double w, double h) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.33, 0.62, 0.86);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.72, 0.88, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.95, 0.86, 0.62);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Two ranges of hills.
    for (int layer = 0; layer < 2; ++layer) {
        double base = h * (0.78 + layer * 0.08);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 16; ++i) {
            double x = w * i / 16.0;
            cairo_line_to(cr, x, base - h * 0.05 * (1 + std::sin(i * 1.7 + layer * 2.1)));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        shade(cr, layer ? Color::hex(0x5f8a3a) : Color::hex(0x86a86a), 0);
    }
    double u = std::min(w, h) / 320.0;  // one point of a 320-point screen
    cairo_save(cr);
    cairo_translate(cr, w / 2 - 59 * u * 1.25, h * 0.42);
    cairo_scale(cr, u * 2.5, u * 2.5);
    helicopter(cr, HeliLook{}, 0.1);
    cairo_restore(cr);
    label(cr, "PLUMES OF", w / 2, h * 0.2, 30 * u, ink::cream, 2.5 * u);
    label(cr, "DORVANE", w / 2, h * 0.2 + 38 * u, 42 * u, ink::gold, 3 * u);
}

}  // namespace

void writeMasks(const std::filesystem::path& resourceDir) {
    const auto dir = resourceDir / "assets/General";
    writeMask(dir, "mask_life_bar", 148, 20, 140, 10);
    writeMask(dir, "mask_loading_bar", 208, 28, 200, 20);
    // The timed button's fill shows inside its 120 x 40 face.
    writeMask(resourceDir / "assets/Gallery", "mask_timed_fill", 120, 40, 112, 30);
}

void writeLaunchImages(const std::filesystem::path& resourceDir) {
    struct Launch {
        const char* name;
        int w, h;
    };
    const Launch images[] = {
        {"Default.png", 320, 480},
        {"Default~iphone.png", 320, 480},
        {"Default@2x~iphone.png", 640, 960},
        {"Default-568h@2x.png", 640, 1136},
        {"Default~ipad.png", 768, 1024},
        {"Default@2x~ipad.png", 1536, 2048},
        {"Default-Portrait~ipad.png", 768, 1024},
        {"Default-Portrait@2x~ipad.png", 1536, 2048},
        {"Default-Landscape~ipad.png", 1024, 768},
        {"Default-Landscape@2x~ipad.png", 2048, 1536},
    };
    for (const auto& l : images) {
        Surface s = newSurface(l.w, l.h, CAIRO_FORMAT_RGB24);
        Context cr = newContext(s.get());
        launchImage(cr.get(), l.w, l.h);
        writePng(s.get(), resourceDir / l.name);
    }
}
