/*
 * Turns a list of drawing callbacks into a packed sprite sheet: a PNG plus a JSON descriptor, at
 * one or three resolutions. Each frame is rendered on its own canvas in master pixels, cropped,
 * placed in base points and copied into one master image, from which the smaller sizes are
 * averaged. Placement runs in a fixed order: pack the free frames, push one out to each edge not
 * yet reached, then check everything, including frames placed by hand. Crops and places are kept
 * on whole points, so that blocks of master pixels averaged together belong to a single frame. Any
 * breach of these rules throws with the sheet's name.
 */
#include "artkit/Sheet.hpp"

#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

#include "artkit/Image.hpp"

namespace art {

namespace {

constexpr int kPadding = 1;  // base points between packed frames

[[noreturn]] void fail(const SheetSpec& s, const std::string& what) {
    throw std::runtime_error(s.name + ": " + what);
}

bool validName(const std::string& n) {
    // Names are written into the JSON without escaping, so quotes, backslashes and everything else
    // outside this small set must be refused here.
    return !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Both round to a multiple of kMaster: with 4, floor4(7) is 4 while ceil4(5) and ceil4(8) are 8.
// Integer division truncates towards 0, so they suit only values from 0 up.
int floor4(int v) { return v / kMaster * kMaster; }
int ceil4(int v) { return (v + kMaster - 1) / kMaster * kMaster; }

Surface render(const FrameSpec& f) {
    Surface s = newSurface(f.canvasW, f.canvasH);
    Context cr = newContext(s.get());
    // The callback draws in points and gets the canvas size in points too, which may be
    // fractional: 6 master pixels are 1.5 points when kMaster is 4.
    cairo_scale(cr.get(), kMaster, kMaster);
    f.draw(cr.get(), f.canvasW / double(kMaster), f.canvasH / double(kMaster));
    cairo_surface_flush(s.get());
    return s;
}

// The drawn pixels' box, widened to whole points from the canvas origin.
Rect trimBox(cairo_surface_t* s) {
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const auto* data = cairo_image_surface_get_data(s);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // The top byte is alpha, so even the faintest drawn pixel counts.
            if (row[x] >> 24) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    }
    // An empty drawing still gets a box of one point, so that it can be packed and listed like the
    // others.
    if (x1 < 0) return {0, 0, kMaster, kMaster};
    Rect r{floor4(x0), floor4(y0), 0, 0};
    // Drawn columns 5 to 10 give a left edge of 4 and a right edge of ceil4(11) = 12, so a width
    // of 8. On a canvas that is not whole points the box may reach past its edge.
    r.w = ceil4(x1 + 1) - r.x;
    r.h = ceil4(y1 + 1) - r.y;
    return r;
}

bool overlaps(const Rect& a, const Rect& b) {
    // Boxes that merely touch do not overlap, as the comparisons are strict.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// One frame on its way through buildSheet. It points into the sheet's own frame list, which must
// outlive it, and it owns its canvas, so it can be moved but not copied.
struct Work {
    const FrameSpec* frame;
    Surface canvas;
    Rect crop;      // master pixels, inside the canvas's coordinates
    Rect place;     // base points
    bool fixed = false;
};

// Packs the free frames into the bins in order with one placement rule;
// answers the frames that found no place.
std::vector<Work*> packWith(const SheetSpec& sheet, std::vector<Work>& work, int heuristic) {
    // Without bins of its own, the sheet offers its whole area inside the margin. Frames placed by
    // hand are unknown to the packer, so a bin that reaches under one can lead to an overlap,
    // which check then reports.
    std::vector<Rect> bins = sheet.bins;
    if (bins.empty()) {
        bins.push_back({sheet.margin, sheet.margin, sheet.width - 2 * sheet.margin,
                        sheet.height - 2 * sheet.margin});
    }
    std::vector<Work*> waiting;
    for (auto& w : work) {
        if (!w.fixed) waiting.push_back(&w);
    }
    for (const Rect& bin : bins) {
        if (waiting.empty()) break;
        // With at least as many nodes as the target is wide, stb_rect_pack need not round widths
        // up or run out of nodes.
        std::vector<stbrp_node> nodes(static_cast<std::size_t>(bin.w + kPadding));
        stbrp_context ctx;
        // Frames and bin both grow by the padding, so the last frame's padding may hang over the
        // bin's edge. A bin 10 wide takes frames of 4 and 5: 5 + 6 = 11, the enlarged width.
        stbrp_init_target(&ctx, bin.w + kPadding, bin.h + kPadding, nodes.data(),
                          static_cast<int>(nodes.size()));
        stbrp_setup_heuristic(&ctx, heuristic);
        std::vector<stbrp_rect> rects(waiting.size());
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            rects[i].id = static_cast<int>(i);
            rects[i].w = waiting[i]->place.w + kPadding;
            rects[i].h = waiting[i]->place.h + kPadding;
        }
        stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()));
        std::vector<Work*> left;
        for (auto& r : rects) {
            Work* w = waiting[static_cast<std::size_t>(r.id)];
            if (r.was_packed) {
                w->place.x = bin.x + r.x;
                w->place.y = bin.y + r.y;
            } else {
                left.push_back(w);
            }
        }
        // Sorting the leftovers by name gives the next bin and the error message a fixed order.
        std::sort(left.begin(), left.end(),
                  [&](Work* a, Work* b) { return a->frame->name < b->frame->name; });
        waiting = left;
    }
    return waiting;
}

// Bottom-left placement first; a full sheet that it cannot fill gets a
// second try with best-fit placement.
void pack(const SheetSpec& sheet, std::vector<Work>& work) {
    std::vector<Work*> waiting = packWith(sheet, work, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    // The second try starts afresh with all free frames and overwrites the places set by the
    // first.
    if (!waiting.empty()) waiting = packWith(sheet, work, STBRP_HEURISTIC_Skyline_BF_sortHeight);
    if (!waiting.empty()) {
        std::string names;
        for (auto* w : waiting) names += " " + w->frame->name;
        fail(sheet, "frames do not fit:" + names);
    }
}

// Moves a packed frame to the sheet's right (bottom) edge, so the packed
// extent is the sheet's size: the one reaching furthest that can move there
// without covering another frame.
void reachEdges(const SheetSpec& sheet, std::vector<Work>& work) {
    for (int axis = 0; axis < 2; ++axis) {
        // Pass 0 handles the right edge and pass 1 the bottom. A frame moves along one axis only,
        // so the second pass cannot undo the first.
        int edge = (axis ? sheet.height : sheet.width) - sheet.margin;
        auto far = [axis](const Work& w) {
            return axis ? w.place.y + w.place.h : w.place.x + w.place.w;
        };
        int reach = 0;
        for (auto& w : work) reach = std::max(reach, far(w));
        if (reach == edge) continue;
        std::vector<Work*> candidates;
        for (auto& w : work) {
            if (!w.fixed) candidates.push_back(&w);
        }
        // The frame nearest the edge is tried first because it has the least way to go. Ties keep
        // the order of the work list.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](Work* a, Work* b) { return far(*a) > far(*b); });
        bool moved = false;
        for (Work* c : candidates) {
            Rect r = c->place;
            (axis ? r.y : r.x) += edge - far(*c);
            bool clear = std::none_of(work.begin(), work.end(), [&](const Work& o) {
                return &o != c && overlaps(r, o.place);
            });
            if (clear) {
                c->place = r;
                moved = true;
                break;
            }
        }
        if (!moved) fail(sheet, "no packed frame can reach the sheet's edge");
    }
}

// Tests the final places, after reachEdges has moved frames. Every pair is compared once, so
// frames placed by hand are also tested against each other.
void check(const SheetSpec& sheet, const std::vector<Work>& work) {
    for (std::size_t i = 0; i < work.size(); ++i) {
        const Rect& a = work[i].place;
        if (a.x < sheet.margin || a.y < sheet.margin || a.x + a.w > sheet.width - sheet.margin ||
            a.y + a.h > sheet.height - sheet.margin) {
            fail(sheet, work[i].frame->name + " lies outside the sheet");
        }
        for (std::size_t j = i + 1; j < work.size(); ++j) {
            if (overlaps(a, work[j].place)) {
                fail(sheet, work[i].frame->name + " overlaps " + work[j].frame->name);
            }
        }
    }
}

}  // namespace

FrameSpec frame(std::string name, double w, double h, Draw draw) {
    // Points become master pixels, rounded to the nearest: with kMaster 4, a width of 2.3 gives
    // 9.2 and so 9 pixels.
    return canvasFrame(std::move(name), static_cast<int>(w * kMaster + 0.5),
                       static_cast<int>(h * kMaster + 0.5), std::move(draw));
}

FrameSpec canvasFrame(std::string name, int masterW, int masterH, Draw draw) {
    FrameSpec f;
    f.name = std::move(name);
    f.canvasW = masterW;
    f.canvasH = masterH;
    f.draw = std::move(draw);
    return f;
}

FrameSpec untrimmed(std::string name, int w, int h, Draw draw) {
    // Whole points in give a canvas that is a multiple of kMaster, which buildSheet demands of
    // untrimmed frames.
    FrameSpec f = canvasFrame(std::move(name), w * kMaster, h * kMaster, std::move(draw));
    f.trimmed = false;
    return f;
}

std::string descriptorJson(const std::vector<PlacedFrame>& frames, int masterW, int masterH,
                           int divisor) {
    std::ostringstream out;
    out << "{\n  \"frameIndex\": {\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Indices count from 1 and follow the order of the vector, as does the frames array below,
        // so the two always match.
        out << "    \"" << frames[i].name << "\": " << i + 1 << (i + 1 < frames.size() ? ",\n" : "\n");
    }
    out << "  },\n  \"sheet\": {\n    \"frames\": [\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const PlacedFrame& f = frames[i];
        // Places and crops from buildSheet are multiples of kMaster, so plain division loses
        // nothing. The canvas size in source may be any pixel count and therefore goes through
        // divideRoundingUp.
        out << "      {\"x\": " << f.rect.x / divisor << ", \"y\": " << f.rect.y / divisor
            << ", \"width\": " << f.rect.w / divisor << ", \"height\": " << f.rect.h / divisor;
        if (f.trimmed) {
            out << ", \"sourceX\": " << divideRoundingUp(f.source.x, divisor)
                << ", \"sourceY\": " << divideRoundingUp(f.source.y, divisor)
                << ", \"sourceWidth\": " << divideRoundingUp(f.source.w, divisor)
                << ", \"sourceHeight\": " << divideRoundingUp(f.source.h, divisor);
        }
        out << "}" << (i + 1 < frames.size() ? ",\n" : "\n");
    }
    out << "    ],\n    \"sheetContentWidth\": " << masterW / divisor
        << ",\n    \"sheetContentHeight\": " << masterH / divisor << "\n  }\n}\n";
    return out.str();
}

void buildSheet(const SheetSpec& sheet, const std::filesystem::path& resourceDir) {
    std::vector<Work> work;
    std::map<std::string, int> seen;
    for (const auto& f : sheet.frames) {
        if (!validName(f.name)) fail(sheet, "bad frame name '" + f.name + "'");
        // The count is 0 when a name first appears, so the second use fails.
        if (seen[f.name]++) fail(sheet, "frame '" + f.name + "' twice");
        Work w{&f, render(f), {}, {}, f.at.has_value()};
        if (!f.trimmed) {
            if (f.canvasW % kMaster || f.canvasH % kMaster) {
                fail(sheet, f.name + ": an untrimmed canvas must be whole points");
            }
            w.crop = {0, 0, f.canvasW, f.canvasH};
        } else if (f.at) {
            // A frame placed by hand is not trimmed to its pixels: its size comes from the place,
            // and only the corner is taken from sourceAt.
            Rect s = f.sourceAt.value_or(Rect{});
            w.crop = {s.x * kMaster, s.y * kMaster, f.at->w * kMaster, f.at->h * kMaster};
        } else {
            w.crop = trimBox(w.canvas.get());
        }
        // The packer needs just the size here and fills in x and y later. A place given by hand
        // replaces all four values.
        w.place = {0, 0, w.crop.w / kMaster, w.crop.h / kMaster};
        if (f.at) w.place = *f.at;
        work.push_back(std::move(w));
    }
    pack(sheet, work);
    reachEdges(sheet, work);
    check(sheet, work);

    const int W = sheet.width * kMaster, H = sheet.height * kMaster;
    Surface master = newSurface(W, H);
    {
        Context cr = newContext(master.get());
        // SOURCE copies colour and alpha as they are instead of blending. The clip confines it to
        // this frame's box, and any part of the box beyond the canvas comes out transparent.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        for (const auto& w : work) {
            double x = w.place.x * kMaster, y = w.place.y * kMaster;
            cairo_save(cr.get());
            cairo_rectangle(cr.get(), x, y, w.crop.w, w.crop.h);
            cairo_clip(cr.get());
            // The canvas is shifted so that its crop corner lands on the place: with x = 40 and a
            // crop starting at 8, its origin goes to 32.
            cairo_set_source_surface(cr.get(), w.canvas.get(), x - w.crop.x, y - w.crop.y);
            cairo_paint(cr.get());
            cairo_restore(cr.get());
        }
    }

    std::vector<PlacedFrame> placed;
    for (const auto& w : work) {
        // The source entry holds the crop's offset with the full canvas size, so the untrimmed
        // position can be rebuilt from it.
        placed.push_back({w.frame->name,
                          {w.place.x * kMaster, w.place.y * kMaster, w.crop.w, w.crop.h},
                          w.frame->trimmed,
                          {w.crop.x, w.crop.y, w.frame->canvasW, w.frame->canvasH}});
    }
    // Sorting by name makes the frame indices independent of the order in the spec. All
    // resolutions use this one list, so an index means the same frame in each.
    std::sort(placed.begin(), placed.end(),
              [](const PlacedFrame& a, const PlacedFrame& b) { return a.name < b.name; });

    const auto dir = resourceDir / sheet.folder;
    // The temporary surface lives until the end of the full statement, so the raw pointer stays
    // valid during the write.
    writePng(downscale(master.get(), 4).get(), dir / (sheet.name + ".png"));
    writeText(descriptorJson(placed, W, H, 4), dir / (sheet.name + ".json"));
    if (sheet.allResolutions) {
        writePng(downscale(master.get(), 2).get(), dir / (sheet.name + "-ipad.png"));
        writeText(descriptorJson(placed, W, H, 2), dir / (sheet.name + "-ipad.json"));
        writePng(master.get(), dir / (sheet.name + "-ipadhd.png"));
        writeText(descriptorJson(placed, W, H, 1), dir / (sheet.name + "-ipadhd.json"));
    }
}

}  // namespace art
