#pragma once
// Plain geometry of the display list: points, axis-aligned bounds, the 2D
// affine matrix of a transform, and colours as fractions from 0 to 1.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace nk {

struct Point {
    double x = 0;
    double y = 0;
};

// Axis-aligned bounds; empty while xMin > xMax.
struct Bounds {
    double xMin = std::numeric_limits<double>::infinity();
    double yMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity();
    double yMax = -std::numeric_limits<double>::infinity();

    static Bounds of(double x0, double y0, double x1, double y1) {
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
    bool empty() const { return xMin > xMax || yMin > yMax; }
    double width() const { return empty() ? 0 : xMax - xMin; }
    double height() const { return empty() ? 0 : yMax - yMin; }
    void add(double x, double y) {
        xMin = std::min(xMin, x);
        yMin = std::min(yMin, y);
        xMax = std::max(xMax, x);
        yMax = std::max(yMax, y);
    }
    void add(const Bounds& b) {
        if (b.empty()) return;
        add(b.xMin, b.yMin);
        add(b.xMax, b.yMax);
    }
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    Bounds intersect(const Bounds& o) const {
        return {std::max(xMin, o.xMin), std::max(yMin, o.yMin), std::min(xMax, o.xMax), std::min(yMax, o.yMax)};
    }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Translate, then rotate by `degrees` (clockwise on screen, y down), then scale.
    static Matrix trs(double x, double y, double degrees, double sx, double sy) {
        if (degrees == 0) return {sx, 0, 0, sy, x, y};
        double r = degrees * M_PI / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
    Matrix operator*(const Matrix& m) const {  // this after m
        return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point apply(Point p) const { return apply(p.x, p.y); }
    double determinant() const { return a * d - b * c; }
    Matrix inverse() const {
        double det = determinant();
        if (det == 0) return {0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    bool axisAligned() const { return b == 0 && c == 0; }
    // The bounds of a local rectangle once transformed.
    Bounds applyBounds(const Bounds& r) const {
        Bounds out;
        if (r.empty()) return out;
        for (Point p : {apply(r.xMin, r.yMin), apply(r.xMax, r.yMin), apply(r.xMin, r.yMax), apply(r.xMax, r.yMax)})
            out.add(p.x, p.y);
        return out;
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// A fill: a solid colour or a linear gradient from `color` to `color2`.
struct Paint {
    enum class Direction { Down, Up, Left, Right };
    Color color;
    bool gradient = false;
    Color color2;
    Direction direction = Direction::Down;

    static Paint solid(Color c) { return Paint{c, false, c, Direction::Down}; }
    static Paint linear(Color from, Color to, Direction d = Direction::Down) {
        return Paint{from, true, to, d};
    }
};

enum class BlendMode { Normal, Add, Multiply, Screen };

// The platform's blend-mode names: "normal", "add", "multiply", "screen".
inline bool blendModeFromName(std::string_view name, BlendMode& out) {
    constexpr std::pair<std::string_view, BlendMode> kNames[] = {
        {"normal", BlendMode::Normal}, {"add", BlendMode::Add}, {"multiply", BlendMode::Multiply},
        {"screen", BlendMode::Screen}};
    for (const auto& [n, m] : kNames) {
        if (n == name) {
            out = m;
            return true;
        }
    }
    return false;
}

}  // namespace nk
