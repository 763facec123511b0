#include "engine/physics/BodyPart.hpp"

#include <cmath>
#include <string>

#include "engine/core/Error.hpp"

namespace nk::physics {

namespace {
// Box2D merges polygon vertices closer than half its linear slop (0.0025 m);
// a polygon left with fewer than three would silently become a 1 m box.
constexpr double kMinVertexDistance = 0.1;  // content points

double numberOr(const Value& record, const char* key, double fallback) {
    Value v = nk::get(record, key);
    return v.isNumber() ? v.asNumber() : fallback;
}

// Filter fields are bit sets of 16 bits; larger numbers keep their low bits.
std::uint16_t bits(double v) { return static_cast<std::uint16_t>(static_cast<long long>(v) & 0xFFFF); }
}  // namespace

BodyPart bodyPartFromRecord(const Value& record) {
    BodyPart part;
    if (!record.isTable()) nk::stop("physics", "addBody", "a body part must be a record");
    if (Value shape = nk::get(record, "shape"); shape.isTable()) {
        const TablePtr& list = shape.asTable();
        std::size_t n = list->length();
        part.shape.reserve(n);
        for (std::size_t i = 1; i <= n; ++i) part.shape.push_back(list->get(static_cast<double>(i)).asNumber());
    }
    part.radius = numberOr(record, "radius", part.radius);
    part.density = numberOr(record, "density", part.density);
    part.friction = numberOr(record, "friction", part.friction);
    part.bounce = numberOr(record, "bounce", part.bounce);
    if (Value filter = nk::get(record, "filter"); filter.isTable()) {
        part.filter.categoryBits = bits(numberOr(filter, "categoryBits", part.filter.categoryBits));
        part.filter.maskBits = bits(numberOr(filter, "maskBits", part.filter.maskBits));
        part.filter.groupIndex = static_cast<std::int16_t>(numberOr(filter, "groupIndex", 0));
    }
    part.isSensor = nk::get(record, "isSensor").truthy();
    return part;
}

void checkBodyPart(const BodyPart& part) {
    if (part.shape.empty()) {
        if (!(part.radius > 0) || !std::isfinite(part.radius)) {
            nk::stop("physics", "addBody", "a body part needs a shape or a positive radius");
        }
        return;
    }
    const auto& s = part.shape;
    std::size_t n = s.size() / 2;
    if (s.size() % 2 != 0 || n < 3 || n > 8) {
        nk::stop("physics", "addBody",
                 "a body part's shape must list 3 to 8 vertices as x, y pairs, got " +
                     std::to_string(s.size()) + " numbers");
    }
    for (double v : s) {
        if (!std::isfinite(v)) nk::stop("physics", "addBody", "a body part's shape holds a number that is not finite");
    }
    // Convex: every turn goes the same way (straight runs allowed), and the
    // polygon encloses an area.
    int sign = 0;
    double twiceArea = 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t j = (i + 1) % n, k = (i + 2) % n;
        double cross = (s[2 * j] - s[2 * i]) * (s[2 * k + 1] - s[2 * j + 1]) -
                       (s[2 * j + 1] - s[2 * i + 1]) * (s[2 * k] - s[2 * j]);
        int turn = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (turn != 0 && sign != 0 && turn != sign) {
            nk::stop("physics", "addBody", "a body part's shape must be a convex polygon");
        }
        if (turn != 0) sign = turn;
        twiceArea += s[2 * i] * s[2 * j + 1] - s[2 * j] * s[2 * i + 1];
    }
    if (std::abs(twiceArea) < 1e-6) nk::stop("physics", "addBody", "a body part's shape encloses no area");
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (std::hypot(s[2 * i] - s[2 * j], s[2 * i + 1] - s[2 * j + 1]) < kMinVertexDistance) {
                nk::stop("physics", "addBody", "a body part's shape has vertices closer than 0.1 points");
            }
        }
    }
}

}  // namespace nk::physics
