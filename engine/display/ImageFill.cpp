/*
 * Fills shapes with copies of a bitmap by working in image units, where copy k of a repeating axis
 * covers k to k + 1. tileImageFill cuts triangles at the copy edges and appends textured vertices;
 * blitImageFill draws whole copies of the image under a clip. The blit makes all its checks before
 * touching the canvas, so after a false result the same fill can still go through the triangles.
 * Both derive the placement from the box centre, the scaled spans and the shift, and these
 * formulas must stay in step.
 */
#include "engine/display/ImageFill.hpp"

#include <array>
#include <cmath>

#include "engine/display/Bitmap.hpp"

namespace nk {

namespace {

// A convex piece in image units (1 = one image), small enough for the stack:
// a triangle cut by four lines has at most seven corners.
struct Piece {
    // clip writes here without a bounds check, so a larger starting polygon or further cuts must
    // still fit.
    std::array<Point, 12> p;
    int n = 0;
};

// Keeps the part of `in` on the side where `inside` holds (Sutherland-Hodgman).
template <class Inside, class Cross>
void clip(const Piece& in, Piece& out, Inside inside, Cross cross) {
    // Resetting the output first means `in` and `out` must be different pieces.
    out.n = 0;
    for (int i = 0; i < in.n; ++i) {
        Point a = in.p[i], b = in.p[(i + 1) % in.n];
        bool ia = inside(a), ib = inside(b);
        if (ia) out.p[out.n++] = a;
        // cross runs only when the edge's ends lie on different sides, which keeps the divisors in
        // atU and atV from being zero.
        if (ia != ib) out.p[out.n++] = cross(a, b);
    }
}

void clipToCell(Piece& piece, double u0, double u1, double v0, double v1) {
    Piece tmp;
    auto atU = [](double u) {
        return [u](Point a, Point b) { return Point{u, a.y + (b.y - a.y) * (u - a.x) / (b.x - a.x)}; };
    };
    auto atV = [](double v) {
        return [v](Point a, Point b) { return Point{a.x + (b.x - a.x) * (v - a.y) / (b.y - a.y), v}; };
    };
    // Each cut reads one piece and writes the other; after an even number of cuts the result is
    // back in `piece`.
    clip(piece, tmp, [u0](Point q) { return q.x >= u0; }, atU(u0));
    clip(tmp, piece, [u1](Point q) { return q.x <= u1; }, atU(u1));
    clip(piece, tmp, [v0](Point q) { return q.y >= v0; }, atV(v0));
    clip(tmp, piece, [v1](Point q) { return q.y <= v1; }, atV(v1));
}

// The stretches of one axis between image edges, each with the copy index k
// (clamping: -1 before the image, 0 on it, 1 after it).
template <class Fn>
void forEachStretch(TextureWrap wrap, double lo, double hi, Fn fn) {
    // Clamping needs at most three stretches: -0.5 to 1.25 gives -0.5..0, 0..1 and 1..1.25 with k
    // -1, 0 and 1.
    if (wrap == TextureWrap::ClampToEdge) {
        if (lo < 0) fn(lo, std::min(hi, 0.0), -1);
        if (lo < 1 && hi > 0) fn(std::max(lo, 0.0), std::min(hi, 1.0), 0);
        if (hi > 1) fn(std::max(lo, 1.0), hi, 1);
        return;
    }
    // From -0.25 to 1.5 this gives copies -1, 0 and 1. A range ending exactly on an image edge
    // starts no further copy, since k must stay below hi.
    for (double k = std::floor(lo); k < hi; ++k) fn(std::max(lo, k), std::min(hi, k + 1), static_cast<long>(k));
}

// Where in the image (0..size pixels) the image-unit coordinate t of copy k falls.
double texel(TextureWrap wrap, long k, double t, double size) {
    switch (wrap) {
        case TextureWrap::ClampToEdge:
            // The centre of the edge pixel, so that filtering does not blend in a neighbour.
            if (k < 0) return 0.5;
            if (k > 0) return size - 0.5;
            return t * size;
        case TextureWrap::Repeat: return (t - static_cast<double>(k)) * size;
        case TextureWrap::MirroredRepeat: {
            double f = t - static_cast<double>(k);
            // Testing for nonzero also catches negative odd copies, where k % 2 is -1. At t 1.25
            // in copy 1, f is 0.25 and the texel is 0.75 of the size.
            return (k % 2 != 0 ? 1 - f : f) * size;
        }
    }
    return 0;
}

// More copies than this in one triangle draw nothing (a scale near 0).
constexpr double kMaxCopies = 1 << 16;

}  // namespace

void tileImageFill(const ImageFill& fill, const std::vector<Point>& pts, const std::vector<int>& tris,
                   const Bounds& box, const Matrix& m, Color color, std::vector<Vertex>& out,
                   std::vector<int>& indices) {
    if (!fill.bitmap || box.empty()) return;
    // Negative spans are accepted here and mirror the image; a zero span would divide by zero in
    // toImage.
    double spanX = fill.scaleX * box.width(), spanY = fill.scaleY * box.height();
    if (!(std::isfinite(spanX) && std::isfinite(spanY) && spanX != 0 && spanY != 0 && std::isfinite(fill.x) &&
          std::isfinite(fill.y)))
        return;
    double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
    // toImage and toLocal are inverses and must change together. With a box from 0 to 100 and
    // scaleX 0.5 the span is 50, so without a shift the box runs from -0.5 to 1.5 in image units.
    auto toImage = [&](Point p) { return Point{(p.x - cx) / spanX + 0.5 - fill.x, (p.y - cy) / spanY + 0.5 - fill.y}; };
    auto toLocal = [&](Point t) { return Point{(t.x - 0.5 + fill.x) * spanX + cx, (t.y - 0.5 + fill.y) * spanY + cy}; };
    double w = fill.bitmap->width(), h = fill.bitmap->height();
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        Piece tri;
        tri.n = 3;
        Bounds range;
        for (int c = 0; c < 3; ++c) {
            tri.p[c] = toImage(pts[tris[t + c]]);
            range.add(tri.p[c].x, tri.p[c].y);
        }
        // Counts the cells of the triangle's bounding range: 300 x 300 is 90000, above 65536, so
        // this triangle is skipped while the others still go through.
        if ((std::ceil(range.xMax) - std::floor(range.xMin)) * (std::ceil(range.yMax) - std::floor(range.yMin)) >
            kMaxCopies)
            continue;
        forEachStretch(fill.wrapX, range.xMin, range.xMax, [&](double u0, double u1, long ku) {
            forEachStretch(fill.wrapY, range.yMin, range.yMax, [&](double v0, double v1, long kv) {
                // Each cell cuts a fresh copy of the whole triangle.
                Piece piece = tri;
                clipToCell(piece, u0, u1, v0, v1);
                // The cells cover the bounding range, so some can miss the triangle itself.
                if (piece.n < 3) return;
                // Indices count from the vertices already in `out`, which may hold earlier pieces.
                int base = static_cast<int>(out.size());
                for (int i = 0; i < piece.n; ++i) {
                    Point c = m.apply(toLocal(piece.p[i]));
                    out.push_back({static_cast<float>(c.x), static_cast<float>(c.y), color,
                                   static_cast<float>(texel(fill.wrapX, ku, piece.p[i].x, w)),
                                   static_cast<float>(texel(fill.wrapY, kv, piece.p[i].y, h))});
                }
                // A fan from the first corner is enough because the piece is convex; five corners
                // give three triangles.
                for (int i = 1; i + 1 < piece.n; ++i) indices.insert(indices.end(), {base, base + i, base + i + 1});
            });
        });
    }
}

bool blitImageFill(const ImageFill& fill, const std::vector<Point>& pts, const Bounds& box, const Matrix& m,
                   Color color, BlendMode mode, Canvas& canvas) {
    if (!fill.bitmap || box.empty() || pts.size() != 4 || !m.axisAligned() || m.a <= 0 || m.d <= 0) return false;
    // The outline must be the box itself: its four corners, joined by axis-parallel edges.
    unsigned corners = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        Point p = pts[i], q = pts[(i + 1) % 4];
        bool onX = p.x == box.xMin || p.x == box.xMax, onY = p.y == box.yMin || p.y == box.yMax;
        if (!onX || !onY || (p.x != q.x && p.y != q.y)) return false;
        // One bit per corner of the box; 15 below means all four occurred, which rules out an
        // outline that visits a corner twice.
        corners |= 1u << ((p.x == box.xMax ? 1 : 0) + (p.y == box.yMax ? 2 : 0));
    }
    if (corners != 15) return false;
    double spanX = fill.scaleX * box.width(), spanY = fill.scaleY * box.height();
    // Unlike the triangle path, this one refuses negative spans, since the copies are built with
    // their minimum edge first.
    if (!(std::isfinite(spanX) && std::isfinite(spanY) && spanX > 0 && spanY > 0 && std::isfinite(fill.x) &&
          std::isfinite(fill.y)))
        return false;
    double cx = (box.xMin + box.xMax) / 2, cy = (box.yMin + box.yMax) / 2;
    double u0 = (box.xMin - cx) / spanX + 0.5 - fill.x, u1 = (box.xMax - cx) / spanX + 0.5 - fill.x;
    double v0 = (box.yMin - cy) / spanY + 0.5 - fill.y, v1 = (box.yMax - cy) / spanY + 0.5 - fill.y;
    // Whole copies only: a repeating axis, or a clamped one whose edge pixels never show.
    constexpr double kEdge = 1e-9;
    auto fits = [](TextureWrap wrap, double lo, double hi) {
        return wrap == TextureWrap::Repeat || (wrap == TextureWrap::ClampToEdge && lo >= -kEdge && hi <= 1 + kEdge);
    };
    if (!fits(fill.wrapX, u0, u1) || !fits(fill.wrapY, v0, v1)) return false;
    // The tolerance keeps rounding from adding a copy: u1 at 1 + 1e-10 still gives k1 = 1.
    double k0 = std::floor(u0 + kEdge), k1 = std::ceil(u1 - kEdge), l0 = std::floor(v0 + kEdge), l1 = std::ceil(v1 - kEdge);
    if ((k1 - k0) * (l1 - l0) > kMaxCopies) return false;
    const Bounds src{0, 0, static_cast<double>(fill.bitmap->width()), static_cast<double>(fill.bitmap->height())};
    // The outer copies may reach past the box, so the clip cuts them. It must be popped after the
    // loops.
    canvas.pushClip(m.applyBounds(box));
    for (double k = k0; k < k1; ++k) {
        for (double l = l0; l < l1; ++l) {
            // The inverse mapping at k and k + 1. With the span of 50 on a box from 0 to 100 and
            // no shift, k runs from -1 to 1 and the copies cover -25..25, 25..75 and 75..125.
            Bounds copy{(k - 0.5 + fill.x) * spanX + cx, (l - 0.5 + fill.y) * spanY + cy,
                        (k + 0.5 + fill.x) * spanX + cx, (l + 0.5 + fill.y) * spanY + cy};
            canvas.drawBitmap(*fill.bitmap, src, copy, m, color, mode);
        }
    }
    canvas.popClip();
    return true;
}

}  // namespace nk
