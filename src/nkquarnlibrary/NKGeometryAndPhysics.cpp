/*
 * Moves, scales and weighs physics bodies in layers: body functions call part functions, which
 * work on a flat coordinate list or a radius. Functions that change a body go through onCopies,
 * while the area and mass sums read the given parts directly. Mass is area times density, so
 * scaling dimensions also changes mass unless setBodyMass follows. Nothing is kept between calls.
 */
#include "nkquarnlibrary/NKGeometryAndPhysics.hpp"

#include <cmath>

#include "nkquarnlibrary/NKMath.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace NKGeometryAndPhysics {

namespace {

// Lists count from 1, so vertex v (from 0) has its x at 2v + 1 and its y at 2v + 2.
double number(const nk::TablePtr& t, std::size_t i) { return t->get(static_cast<double>(i)).asNumber(); }
void setNumber(const nk::TablePtr& t, std::size_t i, double v) { t->set(static_cast<double>(i), v); }
double density(const nk::TablePtr& part) { return part->get("density").asNumber(1); }

// Copies each part first and hands only the copy to `change`, so the in-place part functions can
// serve the body operations.
template <class F>
Parts onCopies(const Parts& parts, F&& change) {
    Parts out;
    out.reserve(parts.size());
    for (const auto& p : parts) {
        out.push_back(NKTable::copy(p));
        change(out.back());
    }
    return out;
}

}  // namespace

void translateShape(const nk::TablePtr& shape, double dx, double dy) {
    const std::size_t n = shape->length();
    // Steps by whole x, y pairs: an empty list is skipped and an odd value left at the end is not
    // touched.
    for (std::size_t i = 1; i + 1 <= n; i += 2) {
        setNumber(shape, i, number(shape, i) + dx);
        setNumber(shape, i + 1, number(shape, i + 1) + dy);
    }
}

void translatePart(const nk::TablePtr& part, double dx, double dy) {
    nk::Value shape = part->get("shape");
    if (shape.isTable()) translateShape(shape.asTable(), dx, dy);
}

Parts translateBody(double dx, double dy, const Parts& parts) {
    return onCopies(parts, [&](const nk::TablePtr& p) { translatePart(p, dx, dy); });
}

void scaleShapeDimensions(const nk::TablePtr& shape, double sx, double sy) {
    const std::size_t vertices = shape->length() / 2;
    for (std::size_t v = 0; v < vertices; ++v) {
        setNumber(shape, 2 * v + 1, number(shape, 2 * v + 1) * sx);
        setNumber(shape, 2 * v + 2, number(shape, 2 * v + 2) * sy);
    }
    // Two negative factors amount to a half turn, which keeps the winding, so only a single
    // negative one goes on to the reversal.
    if (sx * sy >= 0) return;
    // Swaps x and y separately from both ends inwards; with 4 vertices, 1 trades with 4 and 2 with
    // 3. Testing `vertices > 0` first matters because `vertices - 1` wraps round for an empty
    // shape.
    for (std::size_t a = 0, b = vertices - 1; vertices > 0 && a < b; ++a, --b) {
        NKTable::swap(shape, static_cast<long long>(2 * a + 1), static_cast<long long>(2 * b + 1));
        NKTable::swap(shape, static_cast<long long>(2 * a + 2), static_cast<long long>(2 * b + 2));
    }
}

void scalePartDimensions(const nk::TablePtr& part, double sx, double sy, double sr) {
    nk::Value shape = part->get("shape");
    if (shape.isTable()) {
        scaleShapeDimensions(shape.asTable(), sx, sy);
    } else if (part->get("radius").isNumber()) {
        part->set("radius", part->get("radius").asNumber() * std::fabs(sr));
    }
}

Parts scaleBodyDimensions(double sx, double sy, double sr, const Parts& parts) {
    return onCopies(parts, [&](const nk::TablePtr& p) { scalePartDimensions(p, sx, sy, sr); });
}

double getShapeArea(const nk::TablePtr& shape) {
    const std::size_t vertices = shape->length() / 2;
    if (vertices == 0) return 0;
    double sum = 0;
    std::size_t p = vertices - 1;  // the vertex before the first is the last
    // Shoelace sum over the edges from p to i, starting with the closing edge. For (0,0), (2,0),
    // (2,2), (0,2) the only nonzero term is (2 + 2) * (0 - 2) = -8, giving area 4; the absolute
    // value makes either winding work.
    for (std::size_t i = 0; i < vertices; p = i++) {
        sum += (number(shape, 2 * p + 1) + number(shape, 2 * i + 1)) *
               (number(shape, 2 * p + 2) - number(shape, 2 * i + 2));
    }
    return std::fabs(sum) / 2;
}

double getPartArea(const nk::TablePtr& part) {
    nk::Value shape = part->get("shape");
    if (shape.isTable()) return getShapeArea(shape.asTable());
    double r = part->get("radius").asNumber();
    return NKMath::kPi * r * r;
}

double getBodyArea(const Parts& parts) {
    double sum = 0;
    for (const auto& p : parts) sum += getPartArea(p);
    return sum;
}

// Writes the density even where it was absent: factor 3 on such a part stores 3.
void scalePartDensity(const nk::TablePtr& part, double factor) { part->set("density", density(part) * factor); }

Parts scaleBodyDensity(double factor, const Parts& parts) {
    return onCopies(parts, [&](const nk::TablePtr& p) { scalePartDensity(p, factor); });
}

double getPartMass(const nk::TablePtr& part) { return getPartArea(part) * density(part); }

double getBodyMass(const Parts& parts) {
    double sum = 0;
    for (const auto& p : parts) sum += getPartMass(p);
    return sum;
}

Parts setBodyMass(double mass, const Parts& parts) {
    double current = getBodyMass(parts);
    // Avoids dividing by zero, and still returns copies so the caller gets independent parts
    // either way.
    if (current == 0) return onCopies(parts, [](const nk::TablePtr&) {});
    // One factor for all parts: masses 2 and 6 set to a total of 4 give factor 0.5, hence 1 and 3.
    return scaleBodyDensity(mass / current, parts);
}

}  // namespace NKGeometryAndPhysics
