// plumes-fontgen RESOURCE_DIR: bakes "muroslant.fnt" (BMFont text format) and
// its page image, at base size and at twice and four times that size
// ("-ipad", "-ipadhd"), from DejaVu Sans Condensed Bold Oblique, save U+00AE,
// which the game writes as a difficulty pip: a five-pointed star standing on
// the baseline, as round as drawn (not narrowed). Glyphs are
// white with a dark outline so texts can be tinted. The font covers printable
// ASCII, Latin-1 (U+00A0-U+00FF) and U+FFFD, the glyph that stands in for a
// character the font lacks; the page is as tall as the glyphs need.
//
// The font's pixel units: `base` 26 (line top to baseline), so a text of
// font size 27 draws at scale 1 ((27 - 1) / 26). The outlines and advances are
// narrowed to `kNarrow` of the face's width, so the popups' labels fit their
// buttons at the sizes they use; heights and the outline stroke stay as drawn.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stb/stb_rect_pack.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "artkit/Image.hpp"
#include "artkit/Paint.hpp"

namespace {

constexpr int kMaster = 4;      // page pixels of the master per font unit
constexpr int kEm = 28;         // em size in font units: the ascender comes to 26
constexpr int kBase = 26;
constexpr int kLineHeight = 33;
constexpr int kOutline = 2;     // outline thickness in font units
constexpr double kNarrow = 0.7;  // horizontal scale of the glyphs, advances and kernings
constexpr int kPageW = 512, kMaxPageH = 1024;

struct Range {
    int first, last;
};
constexpr Range kCoverage[] = {{0x20, 0x7E}, {0xA0, 0xFF}, {0xFFFD, 0xFFFD}};
// The difficulty pip, in font units: the star's radii, and the gap on either side.
constexpr int kPipCode = 0xAE;
constexpr double kPipOuter = 9.5, kPipInner = 4.2, kPipSide = 1;

struct Glyph {
    int code;
    unsigned index;
    int x = 0, y = 0, w = 0, h = 0;   // box on the page, font units
    int x0 = 0, y0 = 0;               // box corner from the pen at the baseline, master pixels
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

int floorTo(double v) { return static_cast<int>(std::floor(v / kMaster)) * kMaster; }
int ceilTo(double v) { return static_cast<int>(std::ceil(v / kMaster)) * kMaster; }

void useFace(cairo_t* cr, cairo_font_face_t* face) {
    cairo_set_font_face(cr, face);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, kEm * kMaster * kNarrow, kEm * kMaster);
    cairo_set_font_matrix(cr, &size);
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

// The outline of a character with its pen at (x, y) on the baseline, in master pixels.
void glyphPath(cairo_t* cr, int code, unsigned index, double x, double y) {
    cairo_new_path(cr);
    if (code == kPipCode) {
        art::star(cr, x + (kPipSide + kPipOuter) * kMaster, y - (kPipOuter + 0.5) * kMaster, kPipOuter * kMaster,
                  kPipInner * kMaster, 5);
        return;
    }
    cairo_glyph_t g{index, x, y};
    cairo_glyph_path(cr, &g, 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    try {
        FT_Library library;
        FT_Face ft;
        if (FT_Init_FreeType(&library) || FT_New_Face(library, PLUMES_FONT_FILE, 0, &ft)) {
            throw std::runtime_error("cannot read " PLUMES_FONT_FILE);
        }
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        art::Surface scratch = art::newSurface(4, 4);
        art::Context measure = art::newContext(scratch.get());
        useFace(measure.get(), face);
        cairo_set_line_width(measure.get(), 2.0 * kOutline * kMaster);
        cairo_set_line_join(measure.get(), CAIRO_LINE_JOIN_ROUND);

        std::vector<Glyph> glyphs;
        for (const Range& range : kCoverage) {
            for (int c = range.first; c <= range.last; ++c) {
                Glyph g{c, FT_Get_Char_Index(ft, static_cast<FT_ULong>(c))};
                if (!g.index) throw std::runtime_error("the font lacks character " + std::to_string(c));
                glyphs.push_back(g);
            }
        }
        for (Glyph& g : glyphs) {
            cairo_glyph_t cg{g.index, 0, 0};
            cairo_text_extents_t e;
            cairo_glyph_extents(measure.get(), &cg, 1, &e);
            g.xadvance = g.code == kPipCode ? static_cast<int>(std::lround(2 * (kPipSide + kPipOuter)))
                                            : static_cast<int>(std::lround(e.x_advance / kMaster));
            glyphPath(measure.get(), g.code, g.index, 0, 0);
            double x1, y1, x2, y2;
            cairo_stroke_extents(measure.get(), &x1, &y1, &x2, &y2);
            cairo_new_path(measure.get());
            if (x2 > x1 && y2 > y1) {  // the spaces have no outline and no box
                g.x0 = floorTo(x1 - 1);
                g.y0 = floorTo(y1 - 1);
                g.w = (ceilTo(x2 + 1) - g.x0) / kMaster;
                g.h = (ceilTo(y2 + 1) - g.y0) / kMaster;
                g.xoffset = g.x0 / kMaster;
                g.yoffset = kBase + g.y0 / kMaster;
            }
        }

        // Pack the glyph boxes on the page, one unit apart, on the lowest
        // page height (a power of two) that holds them all.
        std::vector<stbrp_rect> rects;
        int pageH = 64;
        bool packed = false;
        while (!packed && pageH < kMaxPageH) {
            pageH *= 2;
            std::vector<stbrp_node> nodes(kPageW + 1);
            stbrp_context ctx;
            stbrp_init_target(&ctx, kPageW + 1, pageH + 1, nodes.data(), static_cast<int>(nodes.size()));
            rects.clear();
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                if (glyphs[i].w) rects.push_back({static_cast<int>(i), glyphs[i].w + 1, glyphs[i].h + 1, 0, 0, 0});
            }
            packed = stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
        }
        if (!packed) throw std::runtime_error("the glyphs do not fit on the page");
        for (const auto& r : rects) {
            glyphs[static_cast<std::size_t>(r.id)].x = r.x;
            glyphs[static_cast<std::size_t>(r.id)].y = r.y;
        }

        art::Surface page = art::newSurface(kPageW * kMaster, pageH * kMaster);
        {
            art::Context cr = art::newContext(page.get());
            useFace(cr.get(), face);
            cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
            for (const auto& g : glyphs) {
                if (!g.w) continue;
                double px = g.x * kMaster - g.x0, py = g.y * kMaster - g.y0;
                glyphPath(cr.get(), g.code, g.index, px, py);
                art::setColor(cr.get(), art::ink::outline);
                cairo_set_line_width(cr.get(), 2.0 * kOutline * kMaster);
                cairo_stroke_preserve(cr.get());
                art::setColor(cr.get(), art::ink::white);
                cairo_fill(cr.get());
            }
        }
        art::writePng(art::downscale(page.get(), 4).get(), out / "muroslant.png");
        art::writePng(art::downscale(page.get(), 2).get(), out / "muroslant-ipad.png");
        art::writePng(page.get(), out / "muroslant-ipadhd.png");

        std::ostringstream fnt;
        fnt << "info face=\"muroslant\" size=" << kEm
            << " bold=1 italic=1 charset=\"\" unicode=1 stretchH="
            << std::lround(100 / kNarrow) << " smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline="
            << kOutline << "\n";
        fnt << "common lineHeight=" << kLineHeight << " base=" << kBase << " scaleW=" << kPageW
            << " scaleH=" << pageH << " pages=1 packed=0\n";
        fnt << "page id=0 file=\"muroslant.png\"\n";
        fnt << "chars count=" << glyphs.size() << "\n";
        for (const auto& g : glyphs) {
            fnt << "char id=" << g.code << " x=" << g.x << " y=" << g.y << " width=" << g.w
                << " height=" << g.h << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
                << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
        }
        std::ostringstream kernings;
        int pairs = 0;
        if (FT_HAS_KERNING(ft)) {
            for (const auto& a : glyphs) {
                for (const auto& b : glyphs) {
                    FT_Vector k;
                    if (FT_Get_Kerning(ft, a.index, b.index, FT_KERNING_UNSCALED, &k)) continue;
                    long amount = std::lround(double(k.x) * kEm * kNarrow / ft->units_per_EM);
                    if (!amount) continue;
                    kernings << "kerning first=" << a.code << " second=" << b.code
                             << " amount=" << amount << "\n";
                    ++pairs;
                }
            }
        }
        fnt << "kernings count=" << pairs << "\n" << kernings.str();
        art::writeText(fnt.str(), out / "muroslant.fnt");
        cairo_font_face_destroy(face);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "plumes-fontgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
