// plumes-contactsheet RESOURCE_DIR OUT.png: every frame of every sprite sheet
// in the resource directory, from its "-ipad" image (base image when that is
// all there is), each in its untrimmed box with its name under it.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "artkit/Image.hpp"
#include "artkit/Paint.hpp"
#include "artkit/Type.hpp"

namespace fs = std::filesystem;

namespace {

constexpr double kPageW = 1800, kCellW = 150, kLabel = 14, kTitle = 26, kGap = 8;

// One descriptor with its loaded image. names[i] belongs to entry i of the descriptor's frames
// array, which is how layout pairs them.
struct Sheet {
    std::string title;
    art::Surface image;
    double scale;  // image pixels per descriptor unit
    nlohmann::json descriptor;
    std::vector<std::string> names;  // in index order
};

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::vector<Sheet> findSheets(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string name = e.path().filename().string();
        if (e.is_regular_file() && endsWith(name, "-sheet.json")) files.push_back(e.path());
    }
    // Directory iteration has no set order; sorting keeps the page the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<Sheet> sheets;
    for (const auto& file : files) {
        std::ifstream in(file);
        // With exceptions off, bad JSON gives a discarded value that contains no keys, so the next
        // line skips such a file.
        nlohmann::json d = nlohmann::json::parse(in, nullptr, false);
        if (!d.contains("frameIndex") || !d.contains("sheet")) continue;
        fs::path image = file;
        image.replace_extension();
        fs::path ipad = image.string() + "-ipad.png";
        bool large = fs::exists(ipad);
        Sheet s{fs::relative(file, root).string(), nullptr, large ? 2.0 : 1.0, d, {}};
        s.image.reset(cairo_image_surface_create_from_png((large ? ipad : fs::path(image.string() + ".png")).c_str()));
        // Cairo reports a missing or unreadable PNG through the status of the surface it returns,
        // not through a null pointer; such a sheet is left out of the page.
        if (cairo_surface_status(s.image.get()) != CAIRO_STATUS_SUCCESS) continue;
        s.names.resize(d["frameIndex"].size());
        // Indices in the descriptor count from 1, so index 1 fills names[0]. They must run from 1
        // to the number of names, since the vector is sized by that count.
        for (auto& [name, index] : d["frameIndex"].items()) s.names[index.get<int>() - 1] = name;
        sheets.push_back(std::move(s));
    }
    return sheets;
}

struct Cell {
    double w, h;  // the frame's untrimmed box at the drawn scale
};

// Lays the frames out in rows; draws them when `cr` is given. Returns the height.
double layout(std::vector<Sheet>& sheets, cairo_t* cr) {
    // main calls this twice, first without a context to learn the page height, then to draw.
    // Whatever moves x, y or rowH must stay outside the `cr` checks, or the drawing would no
    // longer fit the measured page.
    double y = kGap;
    for (auto& s : sheets) {
        if (cr) art::label(cr, s.title, kPageW / 2, y + kTitle / 2, 16, art::ink::outline, 0, art::Face::Plain);
        y += kTitle;
        double x = kGap, rowH = 0;
        const auto& frames = s.descriptor["sheet"]["frames"];
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const auto& f = frames[i];
            double fw = f["width"], fh = f["height"];
            bool trimmed = f.contains("sourceWidth");
            double sw = trimmed ? double(f["sourceWidth"]) : fw, sh = trimmed ? double(f["sourceHeight"]) : fh;
            double sx = trimmed ? double(f["sourceX"]) : 0, sy = trimmed ? double(f["sourceY"]) : 0;
            // Shrinks to at most 140 by 240 page pixels and never enlarges. A 200 x 100 box at
            // scale 2 is 400 x 200 image pixels, so fit is 0.35, k is 0.7 and the box is drawn 140
            // x 70.
            double fit = std::min({1.0, (kCellW - 10) / (sw * s.scale), 240 / (sh * s.scale)});
            double k = s.scale * fit;
            double cellH = std::max(sh * k, 8.0) + kLabel + kGap;
            // Cells start at 8 and step by 150, so eleven fit: a twelfth would end at 1808, past
            // 1800. The row's height is added only on a wrap or after the loop.
            if (x + kCellW > kPageW) {
                x = kGap;
                y += rowH;
                rowH = 0;
            }
            if (cr) {
                double bx = x + (kCellW - sw * k) / 2, by = y;
                cairo_rectangle(cr, bx, by, sw * k, sh * k);
                cairo_set_source_rgba(cr, 0.55, 0.7, 0.85, 0.25);
                cairo_fill_preserve(cr);
                art::stroke(cr, art::Color{0.4, 0.5, 0.6, 0.6}, 1);
                cairo_save(cr);
                // The origin moves to where the trimmed rectangle sits in its box, and one unit
                // becomes one image pixel before fitting.
                cairo_translate(cr, bx + sx * k, by + sy * k);
                cairo_scale(cr, fit, fit);
                // The clip keeps neighbouring frames of the sheet out of the cell. Shifting the
                // surface by minus the frame's position, -60 for x 30 at scale 2, brings its
                // corner to the origin.
                cairo_rectangle(cr, 0, 0, fw * s.scale, fh * s.scale);
                cairo_clip(cr);
                cairo_set_source_surface(cr, s.image.get(), -double(f["x"]) * s.scale, -double(f["y"]) * s.scale);
                cairo_paint(cr);
                cairo_restore(cr);
                art::label(cr, s.names[i], x + kCellW / 2, by + sh * k + kLabel / 2 + 2, 10, art::ink::outline, 0,
                           art::Face::Plain);
            }
            x += kCellW;
            rowH = std::max(rowH, cellH);
        }
        y += rowH + kGap;
    }
    return y;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR OUT.png\n", argv[0]);
        return 2;
    }
    // JSON errors derive from std::exception, so a descriptor lacking a field that layout reads
    // also ends here with status 1.
    try {
        auto sheets = findSheets(argv[1]);
        double h = layout(sheets, nullptr);
        art::Surface page = art::newSurface(int(kPageW), int(h), CAIRO_FORMAT_RGB24);
        art::Context cr = art::newContext(page.get());
        cairo_set_source_rgb(cr.get(), 0.96, 0.96, 0.94);
        cairo_paint(cr.get());
        layout(sheets, cr.get());
        art::writePng(page.get(), argv[2]);
        std::printf("%s: %zu sheets\n", argv[2], sheets.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plumes-contactsheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
