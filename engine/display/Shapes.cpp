/*
 * Turns each shape into an outline of local points, and that outline into triangles for the
 * canvas. Subclasses supply `outline`; `Shape::points` caches it together with its triangles and
 * bounds until `geometryChanged` marks them stale. Drawing, bounds and the general hit test all go
 * through that cache, so a change to size, radius or points must call `shapeChanged`, while a
 * change of colour needs only `appearanceChanged`. Drawing paints the image or colour fill first
 * and the stroke over it, moving points to world space on the way.
 */
#include "engine/display/Shapes.hpp"

#include <cmath>

#include "engine/display/Canvas.hpp"

namespace nk {

namespace {

// Twice the signed area of the triangle o, a, b. With y down it is positive for a clockwise turn:
// (0,0), (1,0), (0,1) gives 1.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The point is inside when it does not lie on different sides of different edges. A point on an
// edge gives a zero and counts as inside.
bool insideTriangle(Point p, Point a, Point b, Point c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon; a fan when it cannot find an ear (degenerate input).
std::vector<int> triangulate(const std::vector<Point>& p) {
    std::vector<int> out;
    int n = static_cast<int>(p.size());
    if (n < 3) return out;
    double area = 0;
    // The sum is twice the signed area, and its sign tells the winding. The index list is reversed
    // for a negative one, so that below a convex corner always has a positive cross product.
    for (int i = 0; i < n; ++i) area += cross({0, 0}, p[i], p[(i + 1) % n]);
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;
    while (idx.size() > 3) {
        bool clipped = false;
        int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            // Reflex and straight corners cannot be ears.
            if (cross(p[a], p[b], p[c]) <= 0) continue;
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                int q = idx[j];
                // An ear may hold no other remaining vertex, or cutting it off would cover ground
                // outside the polygon.
                if (q != a && q != b && q != c && insideTriangle(p[q], p[a], p[b], p[c])) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {a, b, c});
            // Each cut removes one vertex and adds one triangle, so five points end as three
            // triangles. The scan restarts because the neighbours' corners have changed.
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            for (int i = 1; i + 1 < static_cast<int>(idx.size()); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
            return out;
        }
    }
    out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

Color mix(Color a, Color b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto l = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// Gives the colour at one local point. For `Up` in a box from y 0 to 100, a point at y 25 gets t
// 0.75, three quarters of the way to `color2`. A box without extent along the gradient uses the
// first colour.
Color paintAt(const Paint& paint, const Bounds& box, Point p) {
    if (!paint.gradient) return paint.color;
    double t = 0;
    switch (paint.direction) {
        case Paint::Direction::Down: t = box.height() > 0 ? (p.y - box.yMin) / box.height() : 0; break;
        case Paint::Direction::Up: t = box.height() > 0 ? (box.yMax - p.y) / box.height() : 0; break;
        case Paint::Direction::Right: t = box.width() > 0 ? (p.x - box.xMin) / box.width() : 0; break;
        case Paint::Direction::Left: t = box.width() > 0 ? (box.xMax - p.x) / box.width() : 0; break;
    }
    return mix(paint.color, paint.color2, t);
}

Color withAlpha(Color c, double alpha) { return {c.r, c.g, c.b, static_cast<float>(c.a * alpha)}; }

void arc(std::vector<Point>& out, double cx, double cy, double r, double from, double to, int steps) {
    // Both ends are included, so this adds steps + 1 points.
    for (int i = 0; i <= steps; ++i) {
        double t = from + (to - from) * i / steps;
        out.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
}

}  // namespace

bool Shape::setFillColor(const Paint& paint) {
    fill_ = paint;
    image_.reset();
    appearanceChanged();
    return true;
}

void Shape::setImageFill(ImageFill fill) {
    image_ = std::move(fill);
    appearanceChanged();
}

namespace {
// Maps a property name to the matching field, so that the getter and setter share one list of
// names. Null means the name belongs to the display object.
double ImageFill::*fillProperty(std::string_view name) {
    if (name == "fillScaleX") return &ImageFill::scaleX;
    if (name == "fillScaleY") return &ImageFill::scaleY;
    if (name == "fillX") return &ImageFill::x;
    if (name == "fillY") return &ImageFill::y;
    return nullptr;
}
}  // namespace

bool Shape::getNumber(std::string_view name, double& out) const {
    if (auto field = fillProperty(name)) {
        // Without an image these names are refused here and not passed on to the base class.
        if (!image_) return false;
        out = (*image_).*field;
        return true;
    }
    return DisplayObject::getNumber(name, out);
}

bool Shape::setNumber(std::string_view name, double value) {
    if (auto field = fillProperty(name)) {
        if (!image_) return false;
        // Setting the same value again reports no change, which spares a redraw request.
        if ((*image_).*field != value) {
            (*image_).*field = value;
            appearanceChanged();
        }
        return true;
    }
    return DisplayObject::setNumber(name, value);
}

void Shape::setStrokeColor(Color c) {
    stroke_ = c;
    appearanceChanged();
}

void Shape::setStrokeWidth(double w) {
    strokeWidth_ = w;
    // The width counts as geometry because the bounds of an open outline include half of it.
    shapeChanged();
}

// Rebuilds the outline, triangles and bounds together when stale. The returned reference is to the
// cache, so its contents change at the next rebuild.
const std::vector<Point>& Shape::points() const {
    if (stale_) {
        points_ = outline();
        triangles_ = filled() ? triangulate(points_) : std::vector<int>{};
        Bounds b;
        for (Point p : points_) b.add(p.x, p.y);
        if (openOutline() && !b.empty()) {
            // A line from (0, 0) to (10, 20) of width 4 gets bounds from (-2, -2) to (12, 22). For
            // closed shapes the stroke does not widen the bounds.
            double h = strokeWidth_ / 2;
            b = {b.xMin - h, b.yMin - h, b.xMax + h, b.yMax + h};
        }
        bounds_ = b;
        stale_ = false;
    }
    return points_;
}

Bounds Shape::localBounds() const {
    // Called for its side effect of refreshing `bounds_`.
    points();
    return bounds_;
}

bool Shape::hitLocal(double lx, double ly) const {
    if (!localBounds().contains(lx, ly)) return false;
    const auto& p = points();
    if (openOutline() || p.size() < 3) return true;  // a line is hit on its box
    // Even-odd rule against the outline.
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // An edge counts only if its ends lie on different sides of the height `ly`. This skips
        // horizontal edges, which would divide by zero, and counts a crossing at a shared vertex
        // consistently.
        if ((p[i].y > ly) != (p[j].y > ly) && lx < (p[j].x - p[i].x) * (ly - p[i].y) / (p[j].y - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

void Shape::drawSelf(Canvas& canvas, double alpha) const {
    // Must come before `triangles_` is read, since it refreshes that too.
    const auto& pts = points();
    const Matrix& m = worldMatrix();
    Bounds box = localBounds();
    if (image_ && !triangles_.empty()) {
        Color tint = withAlpha({1, 1, 1, 1}, alpha);
        // The direct blit is tried first; when it reports false, the fill is built as textured
        // triangles instead.
        if (!blitImageFill(*image_, pts, box, m, tint, blendMode(), canvas)) {
            scratch_.clear();
            scratchIndices_.clear();
            tileImageFill(*image_, pts, triangles_, box, m, tint, scratch_, scratchIndices_);
            canvas.drawTriangles(scratch_, scratchIndices_, image_->bitmap.get(), blendMode());
        }
    } else if (!triangles_.empty() && fill_.color.a + (fill_.gradient ? fill_.color2.a : 0) > 0) {
        scratch_.clear();
        // One vertex per outline point, in the same order, lets the cached `triangles_` serve as
        // indices. A gradient is therefore sampled at the outline points, in local coordinates.
        for (Point p : pts) {
            Point w = m.apply(p);
            scratch_.push_back({static_cast<float>(w.x), static_cast<float>(w.y), withAlpha(paintAt(fill_, box, p), alpha)});
        }
        canvas.drawTriangles(scratch_, triangles_, nullptr, blendMode());
    }
    if (strokeWidth_ > 0 && stroke_.a > 0 && pts.size() >= 2) {
        scratch_.clear();
        scratchIndices_.clear();
        Color c = withAlpha(stroke_, alpha);
        double h = strokeWidth_ / 2;
        // A closed outline has one more segment, from the last point back to the first: four
        // points give 4 segments closed and 3 open.
        std::size_t segments = openOutline() ? pts.size() - 1 : pts.size();
        for (std::size_t i = 0; i < segments; ++i) {
            Point a = pts[i], b = pts[(i + 1) % pts.size()];
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // Repeated points have no direction and would divide by zero.
            if (len == 0) continue;
            // For (0, 0) to (10, 0) with width 4, the normal is (0, 2) and the extension (2, 0),
            // so the quad spans x -2 to 12 and y -2 to 2.
            double nx = -dy / len * h, ny = dx / len * h;
            // Extend each segment by half the width so that corners close.
            double ex = dx / len * h, ey = dy / len * h;
            // Taken from the vertex count and not from `i`, because skipped segments add no
            // vertices.
            int base = static_cast<int>(scratch_.size());
            for (Point q : {Point{a.x - ex + nx, a.y - ey + ny}, Point{b.x + ex + nx, b.y + ey + ny},
                            Point{b.x + ex - nx, b.y + ey - ny}, Point{a.x - ex - nx, a.y - ey - ny}}) {
                Point w = m.apply(q);
                scratch_.push_back({static_cast<float>(w.x), static_cast<float>(w.y), c});
            }
            scratchIndices_.insert(scratchIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        canvas.drawTriangles(scratch_, scratchIndices_, nullptr, blendMode());
    }
}

// The box is the rectangle itself, so the outline test is not needed.
bool Rect::hitLocal(double lx, double ly) const { return localBounds().contains(lx, ly); }

// Goes back to the outline test, as the box test inherited from `Rect` would also hit the cut-off
// corners.
bool RoundedRect::hitLocal(double lx, double ly) const { return Shape::hitLocal(lx, ly); }

std::vector<Point> Rect::outline() const {
    Bounds b = anchoredBox(w_, h_);
    return {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
}

std::vector<Point> RoundedRect::outline() const {
    Bounds b = anchoredBox(w_, h_);
    // The radius is at most half the shorter side: 50 on a 100 x 40 rectangle becomes 20. Zero or
    // less gives plain corners.
    double r = std::clamp(radius_, 0.0, std::min(w_, h_) / 2);
    if (r <= 0) return Rect::outline();
    std::vector<Point> out;
    // Radius 20 gives 10 steps, so 11 points per corner. The arcs run clockwise from the top
    // right, and the straight sides come from joining their ends.
    int steps = std::clamp(static_cast<int>(r / 2), 3, 12);
    arc(out, b.xMax - r, b.yMin + r, r, -M_PI / 2, 0, steps);
    arc(out, b.xMax - r, b.yMax - r, r, 0, M_PI / 2, steps);
    arc(out, b.xMin + r, b.yMax - r, r, M_PI / 2, M_PI, steps);
    arc(out, b.xMin + r, b.yMin + r, r, M_PI, 1.5 * M_PI, steps);
    return out;
}

std::vector<Point> Circle::outline() const {
    Bounds b = anchoredBox(2 * r_, 2 * r_);
    double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    int steps = std::clamp(static_cast<int>(r_), 12, 64);
    std::vector<Point> out;
    // The first point is not repeated at the end, since a closed outline joins up by itself.
    // Radius 30 gives 30 points, within the limits of 12 and 64.
    for (int i = 0; i < steps; ++i) {
        double t = 2 * M_PI * i / steps;
        out.push_back({cx + r_ * std::cos(t), cy + r_ * std::sin(t)});
    }
    return out;
}

// Tests the true circle, edge included, and not the polygon that is drawn.
bool Circle::hitLocal(double lx, double ly) const {
    Bounds b = anchoredBox(2 * r_, 2 * r_);
    double dx = lx - (b.xMin + b.xMax) / 2, dy = ly - (b.yMin + b.yMax) / 2;
    return dx * dx + dy * dy <= r_ * r_;
}

std::vector<Point> Polygon::outline() const {
    Bounds box;
    for (Point p : vertices_) box.add(p.x, p.y);
    if (box.empty()) return {};
    Bounds a = anchoredBox(box.width(), box.height());
    std::vector<Point> out;
    // Shifts the vertices so that their box lands on the anchored one. With x from 10 to 30 and
    // anchor 0.5, the box is -10 to 10, so x 10 becomes -10.
    for (Point p : vertices_) out.push_back({p.x - box.xMin + a.xMin, p.y - box.yMin + a.yMin});
    return out;
}

Line::Line(std::vector<Point> points) : pts_(std::move(points)) {
    // A shape starts with zero stroke width and a transparent stroke; since a line has no fill, it
    // would not show without these.
    setStrokeWidth(1);
    setStrokeColor({1, 1, 1, 1});
}

void Line::append(Point p) {
    pts_.push_back(p);
    shapeChanged();
}

bool Line::setFillColor(const Paint& paint) {
    // Only the first colour is used, so a gradient's second colour has no effect on a line.
    setStrokeColor(paint.color);
    return true;
}

}  // namespace nk
